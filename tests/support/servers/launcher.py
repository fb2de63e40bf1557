# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts the test servers for the Windows test programs under Wine, which cannot start a Linux
program themselves.

A test asks through files in FOLDER: <id>.start holds a JSON list, the server script's name
and its arguments; the launcher starts it and answers in <id>.reply with the server's first line
("PORT <n>") or why it did not start. <id>.stop stops that server, answered by <id>.stopped.
Arguments that are Windows paths (C:\\..., Z:\\...) are turned into the Linux paths Wine maps
them to. The launcher writes FOLDER/ready once it listens, and ends at FOLDER/quit, or after
--lifetime seconds, with every server it started.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import threading
import time

parser = argparse.ArgumentParser()
parser.add_argument("folder")
parser.add_argument("--lifetime", type=float, default=3600)
args = parser.parse_args()
here = os.path.dirname(os.path.abspath(__file__))
windows_path = re.compile(r"^[A-Za-z]:[\\/]")
servers = {}


def answer(name, text):
    part = os.path.join(args.folder, name + ".part")
    with open(part, "w") as f:
        f.write(text)
    os.rename(part, os.path.join(args.folder, name))


def linux(argument):
    if not windows_path.match(argument):
        return argument
    return subprocess.run(["winepath", "-u", argument], capture_output=True, text=True,
                          timeout=60).stdout.strip()


def start(request):
    with open(os.path.join(args.folder, request + ".start")) as f:
        script, *arguments = json.load(f)
    os.remove(os.path.join(args.folder, request + ".start"))
    command = [sys.executable, "-W", "ignore", os.path.join(here, os.path.basename(script))]
    command += [linux(argument) for argument in arguments]
    server = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    servers[request] = server
    first = server.stdout.readline().strip()
    answer(request + ".reply", first if first.startswith("PORT ") else server.stderr.read())


def stop(request):
    os.remove(os.path.join(args.folder, request + ".stop"))
    server = servers.pop(request, None)
    if server:
        server.kill()
        server.wait(10)
    answer(request + ".stopped", "")


answer("ready", "")
deadline = time.monotonic() + args.lifetime
while time.monotonic() < deadline and not os.path.exists(os.path.join(args.folder, "quit")):
    for name in os.listdir(args.folder):
        request, _, kind = name.rpartition(".")
        if kind == "start":
            threading.Thread(target=start, args=(request,)).start()
            # The thread removes the request; do not take it twice.
            while os.path.exists(os.path.join(args.folder, name)):
                time.sleep(0.005)
        elif kind == "stop":
            stop(request)
    time.sleep(0.02)
for server in servers.values():
    server.kill()
