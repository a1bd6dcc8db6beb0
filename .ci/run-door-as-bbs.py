#!/usr/bin/env python3
"""Runs a door as a BBS does: the caller's connection on its standard input and output (a
socket pair), answering one prompt, until the door lets the caller go.

    run-door-as-bbs.py PROMPT ANSWER DOOR [ARGUMENT...]

Prints what the caller received; exits with the door's exit code, or 1 when the door does
not finish within a minute.
"""
import select
import socket
import subprocess
import sys
import time

prompt, answer, door = sys.argv[1].encode(), sys.argv[2].encode(), sys.argv[3:]
ours, theirs = socket.socketpair()
process = subprocess.Popen(door, stdin=theirs, stdout=theirs)
theirs.close()
deadline = time.monotonic() + 60
received = b""
answered = False
while True:
    ready, _, _ = select.select([ours], [], [], max(0.0, deadline - time.monotonic()))
    if not ready:
        process.kill()
        sys.exit("the door did not finish within a minute; it said:\n" + received.decode("cp437"))
    chunk = ours.recv(4096)
    if not chunk:
        break
    received += chunk
    if not answered and prompt in received:
        ours.sendall(answer)
        answered = True
sys.stdout.write(received.decode("cp437"))
sys.exit(process.wait(timeout=max(1.0, deadline - time.monotonic())))
