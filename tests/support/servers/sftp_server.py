# SPDX-License-Identifier: GPL-3.0-or-later
"""An SFTP server on 127.0.0.1 for the install tests, with a password login.

Serves ROOT (as "/") to one user, with the host key in --host-key (made there when missing), so
that a test can start the same server again, or one with another key. Prints "PORT <n>" once it
listens on a port the system chose. Ends on its own after --lifetime seconds.

--drop NAME closes the connection as soon as data of an upload to a file called NAME arrives.
--stall NAME never answers the writes of an upload to a file called NAME: a host that hangs.
--short NAME keeps only the first half of an upload to a file called NAME, and says all went well.
--drop-rename NAME closes the connection when asked to rename a file called NAME, the --drop-nth
time it is asked (1 by default), before renaming it, and the server ends: a host gone away, which
no reconnection reaches. --drop-remove NAME likewise for a removal.
--change-ini appends a line to the plugins.ini beside an upload of plugins.ini.part once it is
closed.
"""
import argparse
import asyncio
import os
import warnings

warnings.simplefilter("ignore")
import asyncssh  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("--root", required=True)
parser.add_argument("--user", required=True)
parser.add_argument("--password", required=True)
parser.add_argument("--host-key", required=True)
parser.add_argument("--drop")
parser.add_argument("--drop-rename")
parser.add_argument("--drop-remove")
parser.add_argument("--drop-nth", type=int, default=1)
parser.add_argument("--change-ini", action="store_true")
parser.add_argument("--short")
parser.add_argument("--stall")
parser.add_argument("--lifetime", type=float, default=300)
args = parser.parse_args()


class Server(asyncssh.SSHServer):
    def begin_auth(self, username):
        return True

    def password_auth_supported(self):
        return True

    def validate_password(self, username, password):
        return username == args.user and password == args.password


asked = {}


def drops(name, wanted):
    """Whether asking for NAME is the time to drop the connection."""
    if not wanted or os.path.basename(os.fsdecode(name)) != wanted:
        return False
    asked[wanted] = asked.get(wanted, 0) + 1
    return asked[wanted] == args.drop_nth


class Files(asyncssh.SFTPServer):
    def __init__(self, chan):
        super().__init__(chan, chroot=os.fsencode(args.root))
        self.names = {}

    def open(self, path, pflags, attrs):
        file = super().open(path, pflags, attrs)
        # Only uploads: reading a file back changes nothing.
        if pflags & asyncssh.FXF_WRITE:
            self.names[id(file)] = os.fsdecode(self.map_path(path))
        return file

    def write(self, file_obj, offset, data):
        name = os.path.basename(self.names.get(id(file_obj), ""))
        if args.drop and name == args.drop:
            self.connection.abort()
            return
        if args.stall and name == args.stall:
            return asyncio.Event().wait()
        return super().write(file_obj, offset, data)

    def rename(self, oldpath, newpath):
        if drops(oldpath, args.drop_rename):
            self.connection.abort()
            os._exit(0)
        return super().rename(oldpath, newpath)

    def remove(self, path):
        if drops(path, args.drop_remove):
            self.connection.abort()
            os._exit(0)
        return super().remove(path)

    def close(self, file_obj):
        super().close(file_obj)
        name = self.names.pop(id(file_obj), "")
        if args.short and os.path.basename(name) == args.short:
            with open(name, "r+b") as f:
                f.truncate(os.path.getsize(name) // 2)
        if args.change_ini and os.path.basename(name) == "plugins.ini.part":
            with open(os.path.join(os.path.dirname(name), "plugins.ini"), "ab") as f:
                f.write(b"changed_meanwhile.amxx\n")


async def main():
    if not os.path.exists(args.host_key):
        asyncssh.generate_private_key("ssh-ed25519").write_private_key(args.host_key)
    server = await asyncssh.listen(
        "127.0.0.1", 0, server_factory=Server, server_host_keys=[args.host_key],
        sftp_factory=Files, allow_scp=False)
    print("PORT", server.sockets[0].getsockname()[1], flush=True)
    await asyncio.sleep(args.lifetime)


asyncio.run(main())
