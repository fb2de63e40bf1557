# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the test game server for the Windows test programs, which cannot start a Linux program
under Wine: copies --source (../shared/goldsrc-server) into --copy, starts it there on 127.0.0.1
on ports the system picks, with --password as its RCON password, waits until it answers RCON,
prints "PORT <n>" and runs until it is killed; the game server ends with it. Its output, which
echoes the RCON password, goes nowhere.
"""
import argparse
import ctypes
import os
import shutil
import signal
import socket
import stat
import subprocess
import sys
import time

parser = argparse.ArgumentParser()
parser.add_argument("--source", required=True)
parser.add_argument("--copy", required=True)
parser.add_argument("--password", required=True)
args = parser.parse_args()


def free_port():
    probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def answers(port):
    asker = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    asker.settimeout(0.5)
    try:
        asker.sendto(b"\xff\xff\xff\xffchallenge rcon\n", ("127.0.0.1", port))
        return b"challenge rcon" in asker.recv(2048)
    except OSError:
        return False
    finally:
        asker.close()


shutil.copytree(args.source, args.copy, dirs_exist_ok=True)
for folder, _, files in os.walk(args.copy):
    for name in files + [""]:
        path = os.path.join(folder, name)
        os.chmod(path, os.stat(path).st_mode | stat.S_IWUSR)
port = free_port()
client_port = free_port()
while client_port == port:
    client_port = free_port()
libc = ctypes.CDLL("libc.so.6", use_errno=True)
server = subprocess.Popen(
    ["./hlds_linux", "-game", "valve", "-nomaster", "-insecure", "+ip", "127.0.0.1", "+port",
     str(port), "+clientport", str(client_port), "+maxplayers", "8", "+sys_ticrate", "100",
     "+rcon_password", args.password, "+map", "boot"],
    cwd=args.copy, env=dict(os.environ, LD_LIBRARY_PATH="."), stdin=subprocess.DEVNULL,
    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
    # Killed with this script, whichever way it ends (PR_SET_PDEATHSIG).
    preexec_fn=lambda: libc.prctl(1, signal.SIGKILL))
for _ in range(60):
    if answers(port):
        break
    time.sleep(0.25)
else:
    server.kill()
    print("the game server does not answer RCON", file=sys.stderr, flush=True)
    sys.exit(1)
print(f"PORT {port}", flush=True)
server.wait()
