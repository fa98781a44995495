#!/usr/bin/env python3
"""Runs the debug session that README.md shows under "Writing a debug client", line by line,
against the simulator binary with firmware/tests/debug_regs.S, as a client does: each line's bytes go
to ID.in, and what arrives on ID.out until the link is quiet must be the line's reply.

A line: the client's bytes, "->", the reply, then an optional remark after two spaces or more.
Bytes: a command letter (b B s f a m w v r R I i), two hex digits for a byte, eight for a word (most
significant byte first), or "(resynchronisation)" for the README's resynchronisation bytes.
Reply: hex bytes and words, "(nothing)", "dump" (a status dump of four running harts), or
"... " before the bytes that must end it (anything may come before them).

Usage: readme_session.py --binary build/tlsim --image build/firmware/debug_regs.ihex --readme README.md
"""
import argparse
import os
import re
import select
import subprocess
import sys
import tempfile
import time

LETTERS = {"b": 0x62, "B": 0x42, "s": 0x73, "f": 0x66, "a": 0x61, "m": 0x6D, "w": 0x77, "v": 0x76,
           "r": 0x72, "R": 0x52, "I": 0x49, "i": 0x69}
START = "<!-- debug session: tests/debug/readme_session.py -->"


def resynchronisation():
    """The README's bytes: 4160 x FF, then four groups of three words 00000004, each group one byte
    later than the one before."""
    out = [0xFF] * 4160
    for group in range(4):
        if group:
            out.append(0x00)
        out += [0x00, 0x00, 0x00, 0x04] * 3
    return out


def hex_tokens(tokens):
    out = []
    for t in tokens:
        if not re.fullmatch(r"[0-9A-Fa-f]{2}|[0-9A-Fa-f]{8}", t):
            raise ValueError("not a hex byte or word: " + t)
        out += list(bytes.fromhex(t))
    return out


def parse(readme):
    text = open(readme, encoding="utf-8").read()
    at = text.find(START)
    if at < 0:
        raise SystemExit("README.md has no debug session (" + START + ")")
    block = re.search(r"```text\n(.*?)```", text[at:], re.S)
    lines = []
    for raw in block.group(1).splitlines():
        if not raw.strip() or raw.lstrip().startswith("#"):
            continue
        sent, _, rest = raw.partition("->")
        reply = re.split(r"\s{2,}", rest.strip(), maxsplit=1)[0]
        send = []
        for t in sent.split():
            if t == "(resynchronisation)":
                send += resynchronisation()
            elif t in LETTERS:
                send.append(LETTERS[t])
            else:
                send += hex_tokens([t])
        if reply == "(nothing)":
            expect = ("exact", [])
        elif reply == "dump":
            expect = ("dump", None)
        elif reply.startswith("... "):
            expect = ("ends", hex_tokens(reply[4:].split()))
        else:
            expect = ("exact", hex_tokens(reply.split()))
        lines.append((raw.strip(), send, expect))
    return lines


class Link:
    def __init__(self, binary, image):
        self.dir = tempfile.mkdtemp(prefix="readme-session-")
        base = os.path.join(self.dir, "dbg")
        self.process = subprocess.Popen([binary, "-d", base, "-u", "/dev/null", image], cwd=self.dir,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)
        end = time.time() + 60
        while not os.path.exists(base + ".out"):
            if time.time() > end or self.process.poll() is not None:
                raise SystemExit("the simulator did not open the debug link")
            time.sleep(0.01)
        self.to_chip = os.open(base + ".in", os.O_WRONLY)
        self.from_chip = os.open(base + ".out", os.O_RDONLY)

    def exchange(self, data, done):
        """Sends the bytes and reads until done(reply) holds (waiting up to 20 s for it), then
        until the link has been quiet for a moment."""
        os.write(self.to_chip, bytes(data))
        reply = b""
        end = time.time() + 20
        while True:
            finished = done(reply)
            wait = 0.15 if finished else max(0.0, end - time.time())
            ready, _, _ = select.select([self.from_chip], [], [], wait)
            if not ready:
                return reply
            got = os.read(self.from_chip, 65536)
            if not got:
                return reply
            reply += got

    def close(self):
        self.process.kill()
        self.process.wait()


def is_dump(reply):
    """Four records of running harts 0 to 3: 0x7E, the hart byte, six words."""
    return len(reply) == 104 and all(reply[26 * k] == 0x7E and reply[26 * k + 1] == k for k in range(4))


def main():
    options = argparse.ArgumentParser()
    options.add_argument("--binary", required=True)
    options.add_argument("--image", required=True)
    options.add_argument("--readme", required=True)
    args = options.parse_args()
    lines = parse(args.readme)
    link = Link(os.path.abspath(args.binary), os.path.abspath(args.image))
    failed = 0
    try:
        time.sleep(0.2)  # the harts fill their registers
        for text, send, (kind, want) in lines:
            if kind == "dump":
                done = lambda r: len(r) >= 104
            elif kind == "ends":
                done = lambda r, w=bytes(want): r.endswith(w)
            else:
                done = lambda r, n=len(want): len(r) >= n
            reply = link.exchange(send, done)
            if kind == "dump":
                ok = is_dump(reply)
            elif kind == "ends":
                ok = reply.endswith(bytes(want))
            else:
                ok = reply == bytes(want)
            print(("ok      " if ok else "FAILED  ") + text + ("" if ok else "   (got: " + reply.hex(" ") + ")"))
            failed += not ok
    finally:
        link.close()
    print("%d passed, %d failed" % (len(lines) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
