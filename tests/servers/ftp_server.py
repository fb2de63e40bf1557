# SPDX-License-Identifier: GPL-3.0-or-later
"""An FTP or FTPS (explicit TLS) server on 127.0.0.1 for the install tests.

Serves ROOT to one user. Prints "PORT <n>" once it listens on a port the system chose, so that the
test never races another program for a port. Ends on its own after --lifetime seconds.

--drop NAME closes the connection as soon as data of an upload to a file called NAME arrives: a
host that goes away in the middle of a transfer. --change-ini appends a line to
the plugins.ini beside an upload of plugins.ini.part once it is complete: another admin editing the
file between our download and our rename.
"""
import argparse
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--root", required=True)
parser.add_argument("--user", required=True)
parser.add_argument("--password", required=True)
parser.add_argument("--cert", help="certificate and key in one PEM file: FTPS")
parser.add_argument("--drop")
parser.add_argument("--change-ini", action="store_true")
parser.add_argument("--lifetime", type=float, default=300)
args = parser.parse_args()


def dropping(base):
    class Dropping(base):
        def handle_read(self):
            super().handle_read()
            name = os.path.basename(getattr(self.file_obj, "name", "") or "")
            if args.drop and name == args.drop and self.tot_bytes_received > 0:
                self.cmd_channel.close()

        handle_read_event = handle_read  # the base class binds its own handle_read there

    return Dropping


if args.cert:
    from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

    class HandshakeFirstDTP(TLS_DTPHandler):
        # A client may start the data connection's handshake before it sends STOR; pyftpdlib
        # would take the waiting bytes for a dead connection and close it.
        def readable(self):
            if self._ssl_requested and not self._ssl_established:
                return True
            return super().readable()

    base_handler, base_dtp = TLS_FTPHandler, dropping(HandshakeFirstDTP)
else:
    base_handler, base_dtp = FTPHandler, dropping(DTPHandler)


class Handler(base_handler):
    dtp_handler = base_dtp

    def on_file_received(self, file):
        if args.change_ini and os.path.basename(file) == "plugins.ini.part":
            with open(os.path.join(os.path.dirname(file), "plugins.ini"), "ab") as f:
                f.write(b"changed_meanwhile.amxx\n")


authorizer = DummyAuthorizer()
authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
Handler.authorizer = authorizer
Handler.passive_ports = None
if args.cert:
    Handler.certfile = args.cert
    Handler.tls_control_required = True
    Handler.tls_data_required = True

server = FTPServer(("127.0.0.1", 0), Handler)
print("PORT", server.socket.getsockname()[1], flush=True)
threading.Timer(args.lifetime, lambda: os._exit(0)).start()
try:
    server.serve_forever(timeout=0.5)
except KeyboardInterrupt:
    pass
sys.exit(0)
