# SPDX-License-Identifier: GPL-3.0-or-later
"""An FTP or FTPS (explicit TLS) server on 127.0.0.1 for the install tests.

Serves ROOT to one user. Prints "PORT <n>" once it listens on a port the system chose, so that the
test never races another program for a port. Ends on its own after --lifetime seconds.

--drop NAME closes the connection as soon as data of an upload to a file called NAME arrives: a
host that goes away in the middle of a transfer. --change-ini appends a line to
the plugins.ini beside an upload of plugins.ini.part once it is complete: another admin editing the
file between our download and our rename. --short NAME keeps only the first half of an upload to
a file called NAME and answers that all went well: a full disk or a quota at a host.
--login-reply TEXT is what the server answers a wrong password with. --silent takes connections
and never says a word: a host whose server hangs.
--hang-up [LINE] takes each connection and closes it at once, after LINE if one is given: a full
host, or one that banned the address. --broken-tls greets as FTP, agrees to AUTH TLS and then answers the handshake with bytes
that are no TLS: a secure handshake that fails.
--drop-rename NAME closes the connection when asked to rename a file called NAME (RNFR), the
--drop-nth time it is asked (1 by default), and the server ends: a host gone away, which no
reconnection reaches. --drop-remove NAME likewise for DELE.
"""
import argparse
import os
import sys
import threading

from pyftpdlib.authorizers import AuthenticationFailed, DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--root", required=True)
parser.add_argument("--user", required=True)
parser.add_argument("--password", required=True)
parser.add_argument("--cert", help="certificate and key in one PEM file, made when missing: FTPS")
parser.add_argument("--drop")
parser.add_argument("--login-reply", help="what the server says to a wrong password")
parser.add_argument("--silent", action="store_true", help="take connections and never answer")
parser.add_argument("--hang-up", nargs="?", const="", help="close each connection at once, "
                    "after this line if one is given")
parser.add_argument("--broken-tls", action="store_true", help="fail the TLS handshake")
parser.add_argument("--drop-rename")
parser.add_argument("--drop-remove")
parser.add_argument("--drop-nth", type=int, default=1)
parser.add_argument("--change-ini", action="store_true")
parser.add_argument("--short")
parser.add_argument("--lifetime", type=float, default=300)
args = parser.parse_args()

if args.silent or args.hang_up is not None or args.broken_tls:
    import socket
    import time

    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print("PORT", listener.getsockname()[1], flush=True)
    held = []
    listener.settimeout(0.5)
    end = time.monotonic() + args.lifetime
    while time.monotonic() < end:
        try:
            connection = listener.accept()[0]
        except socket.timeout:
            continue
        if args.silent:
            held.append(connection)
            continue
        if args.hang_up:
            try:
                connection.sendall(args.hang_up.encode() + b"\r\n")
            except OSError:
                pass
        if args.broken_tls:
            connection.settimeout(5)
            try:
                connection.sendall(b"220 Welcome\r\n")
                connection.recv(1024)  # AUTH TLS
                connection.sendall(b"234 AUTH TLS successful\r\n")
                connection.recv(1024)  # the client's hello
                connection.sendall(b"this is not TLS\r\n")
            except OSError:
                pass
        connection.close()
    sys.exit(0)

if args.cert and not os.path.exists(args.cert):
    # A self-signed certificate and its key in one file, as a game host's FTPS has.
    from OpenSSL import crypto

    key = crypto.PKey()
    key.generate_key(crypto.TYPE_RSA, 2048)
    certificate = crypto.X509()
    certificate.get_subject().CN = "127.0.0.1"
    certificate.set_serial_number(1)
    certificate.gmtime_adj_notBefore(0)
    certificate.gmtime_adj_notAfter(2 * 86400)
    certificate.set_issuer(certificate.get_subject())
    certificate.set_pubkey(key)
    certificate.sign(key, "sha256")
    with open(args.cert, "wb") as f:
        f.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))
        f.write(crypto.dump_certificate(crypto.FILETYPE_PEM, certificate))


class DroppingFile:
    """A file being uploaded whose first data closes the connection, as a host going away."""

    def __init__(self, file, channel):
        self.file = file
        self.channel = channel

    def write(self, data):
        written = self.file.write(data)
        self.channel.close()
        return written

    def __getattr__(self, name):
        return getattr(self.file, name)


class Files(AbstractedFS):
    # The drop goes in the file, not the data channel: the TLS data channel's own reading
    # (handshake, shutdown) stays as pyftpdlib has it.
    def open(self, filename, mode):
        file = super().open(filename, mode)
        if args.drop and "w" in mode and os.path.basename(filename) == args.drop:
            return DroppingFile(file, self.cmd_channel)
        return file


if args.cert:
    from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

    class HandshakeFirstDTP(TLS_DTPHandler):
        # A client may start the data connection's handshake before it sends STOR; pyftpdlib
        # would take the waiting bytes for a dead connection and close it.
        def readable(self):
            if self._ssl_requested and not self._ssl_established:
                return True
            return super().readable()

    base_handler, base_dtp = TLS_FTPHandler, HandshakeFirstDTP
else:
    base_handler, base_dtp = FTPHandler, DTPHandler


asked = {}


def drops(path, wanted):
    """Whether asking for PATH is the time to drop the connection."""
    if not wanted or os.path.basename(path) != wanted:
        return False
    asked[wanted] = asked.get(wanted, 0) + 1
    return asked[wanted] == args.drop_nth


class Handler(base_handler):
    dtp_handler = base_dtp
    abstracted_fs = Files

    def ftp_RNFR(self, path):
        if drops(path, args.drop_rename):
            os._exit(0)
        return super().ftp_RNFR(path)

    def ftp_DELE(self, path):
        if drops(path, args.drop_remove):
            os._exit(0)
        return super().ftp_DELE(path)

    def on_file_received(self, file):
        if args.short and os.path.basename(file) == args.short:
            with open(file, "r+b") as f:
                f.truncate(os.path.getsize(file) // 2)
        if args.change_ini and os.path.basename(file) == "plugins.ini.part":
            with open(os.path.join(os.path.dirname(file), "plugins.ini"), "ab") as f:
                f.write(b"changed_meanwhile.amxx\n")


class Authorizer(DummyAuthorizer):
    def validate_authentication(self, username, password, handler):
        if args.login_reply and password != args.password:
            raise AuthenticationFailed(args.login_reply)
        return super().validate_authentication(username, password, handler)


authorizer = Authorizer()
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
