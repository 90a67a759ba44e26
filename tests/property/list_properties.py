#!/usr/bin/env python3
"""Properties of the number list options, over lists generated at random.

  list_properties.py change PROGRAM   after --hold ID a fax from ID is held,
                                      after --release ID it is forwarded, the
                                      other entries decide as before, the lines
                                      not touched keep their bytes, and a
                                      refusal leaves the list byte for byte
  list_properties.py listed PROGRAM   what --list shows without a note matches
                                      a fax, and what it flags as never read or
                                      never matching never does

The seed is printed; TOLVARN_PROPERTY_SEED fixes it for a rerun, and
TOLVARN_PROPERTY_SECONDS bounds the time (30 by default). A failure prints
the smallest list found that still fails, and the command. Started as root,
every call of the program runs as uucp (setpriv), so that the read-only lists,
the hard links and the links inside the drive are met as an unprivileged
owner meets them.
"""

import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

CONFIG = b"FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n"
CTRL_Z = b"\x1a"
AS_UUCP = os.geteuid() == 0
UUCP = 10


def fax_log(sender):
    return (b'12-23-2026,14:02:11,"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 ' + sender +
            b' OK"\r\n')


def number(rng):
    # Twelve columns, from a small range so that entries repeat.
    return ("+4670000%04d" % rng.randrange(40)).encode()


def odd_entry(rng):
    return rng.choice([b"4711", b'"  4711  "', b'"1,2"', b'""', b"+46700000123X", b"A B",
                       b"eof", b'"open', b"\x00", b"", b"  "])


def generated_list(rng):
    """Bytes of a number list: entries a line or a few to a line, varied line
    ends, blanks, the marker or none, text after it, a Ctrl-Z, an open quote,
    NULs, now and then more than 500 items."""
    lines = []
    count = rng.choice([0, 1, 2, 3, 5, 8, 12]) if rng.random() > 0.03 else rng.randrange(495, 505)
    for _ in range(count):
        items = [number(rng) if rng.random() < 0.8 else odd_entry(rng)
                 for _ in range(1 if rng.random() < 0.75 else rng.randrange(2, 4))]
        lines.append(rng.choice([b",", b", "]).join(items))
    if rng.random() < 0.8:
        lines.insert(rng.randrange(len(lines) + 1), rng.choice([b"EOF", b"eof", b"A,EOF"]))
        for _ in range(rng.randrange(3)):
            lines.append(number(rng))
    ends = [rng.choice([b"\r\n"] * 6 + [b"\n", b"\r"]) for _ in lines]
    if rng.random() < 0.2:
        ends = [b"\n"] * len(lines)
    if ends and rng.random() < 0.3:
        ends[-1] = rng.choice([b"", b"\n", b"\n\n", b"  "])
    data = b"".join(line + end for line, end in zip(lines, ends))
    if rng.random() < 0.1:
        data += CTRL_Z + b"junk\r\n"
    if rng.random() < 0.1:
        # NULs to the end, as a list made long by truncate(1) reads.
        data += b"\x00" * rng.randrange(1, 300000)
    return data


class Setup:
    """A drive C: of its own with the configuration and the list."""

    def __init__(self, program, data, mutation):
        self.program = program
        self.dir = tempfile.mkdtemp(prefix="list-property-")
        os.chmod(self.dir, 0o755)
        with open(os.path.join(self.dir, "TOLVARN.CFG"), "wb") as f:
            f.write(CONFIG)
        self.list = os.path.join(self.dir, "NUMBERS.TXT")
        with open(self.list, "wb") as f:
            f.write(data)
        if AS_UUCP:
            for path in (self.dir, self.list, os.path.join(self.dir, "TOLVARN.CFG")):
                os.chown(path, UUCP, UUCP)
        if mutation == "read-only":
            os.chmod(self.list, 0o444)
        elif mutation == "hard-link":
            os.link(self.list, os.path.join(self.dir, "OTHER.TXT"))
        elif mutation == "link-inside":
            # A link inside the drive stands for its target, which is changed.
            target = os.path.join(self.dir, "REAL.TXT")
            os.rename(self.list, target)
            os.symlink("REAL.TXT", self.list)

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def bytes(self):
        with open(self.list, "rb") as f:
            return f.read()

    def run(self, *arguments):
        command = [self.program, *arguments]
        if AS_UUCP:
            command = ["setpriv", "--reuid=uucp", "--regid=uucp", "--clear-groups", *command]
        env = dict(os.environ, TOLVARN_DRIVE_C=self.dir)
        done = subprocess.run(command, cwd=self.dir, env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=60)
        return done.returncode, done.stdout, done.stderr

    def decide(self, sender):
        path = os.path.join(self.dir, "FAXIN.LOG")
        with open(path, "wb") as f:
            f.write(fax_log(sender))
        if AS_UUCP:
            os.chown(path, UUCP, UUCP)
        return self.run()[0]


def contents(data):
    """The lines of the data as a run reads them, without their line ends: a
    CR ends one, with an LF behind it; an LF alone ends none. NULs, which a
    run passes over, do not count: one behind a CR is read with that CR's
    item and goes with it."""
    end = data.find(CTRL_Z)
    data = (data if end < 0 else data[:end]).replace(b"\x00", b"")
    return [line.rstrip(b"\n") for line in re.split(rb"\r\n|\r", data)]


def is_subsequence(part, whole):
    it = iter(whole)
    return all(any(line == other for other in it) for line in part)


def change_failure(program, data, mutation, option, ident, others):
    """Why the change breaks its promise, or None."""
    setup = Setup(program, data, mutation)
    try:
        before = {other: setup.decide(other) for other in others}
        code, out, err = setup.run(option, ident.decode("latin-1"))
        after_bytes = setup.bytes()
        if code not in (0, 3):
            return "exit code %d: %r" % (code, err)
        if code == 3:
            if after_bytes != data:
                return "refused (%r), but the list changed to %r" % (err, after_bytes)
            return None
        if mutation in ("read-only", "hard-link"):
            return "a %s list was changed" % mutation
        if mutation == "link-inside" and not os.path.islink(setup.list):
            return "the link was replaced, not its target"
        decided = setup.decide(ident)
        wanted = 2 if option == "--hold" else 1
        if decided != wanted:
            return "answered %r, then a fax from it exits %d" % (out, decided)
        converted = b"now they end in CR LF" in out
        if not converted:
            for other, was in before.items():
                now = setup.decide(other)
                if now != (1 if was == 3 else was):
                    return "a fax from %r exited %d before the change, %d after" % (other, was, now)
            kept = [line for line in contents(data) if ident not in line]
            if b"there was no end marker" in out:
                # The marker went in where a run stops reading, which may
                # be inside the last line: that line is the change's.
                kept = kept[:-1]
            if not is_subsequence(kept, contents(after_bytes)):
                return "lines without %r lost their bytes: %r" % (ident, after_bytes)
        return None
    finally:
        setup.remove()


LISTED = re.compile(rb"^ *\d+ +(?:\d+|-)  (.*)$")


def listed_failure(program, data, mutation, _option, _ident, _others):
    setup = Setup(program, data, "none")
    try:
        code, out, err = setup.run("--list")
        if code != 0:
            return None if code == 3 else "--list exit code %d: %r" % (code, err)
        plain, flagged = set(), set()
        for line in out.split(b"\n")[1:]:
            match = LISTED.match(line)
            if not match:
                continue
            entry, _, note = match.group(1).partition(b"  ")
            note = note.strip()
            if not re.fullmatch(rb"\+\d{11}X?", entry):
                continue
            if not note or note.startswith(b"a duplicate of item"):
                plain.add(entry)
            elif b"never" in note:
                flagged.add(entry[:12])
        for entry in sorted(plain):
            if len(entry) == 12 and setup.decide(entry) != 2:
                return "--list shows %r with no note, and a fax from it is not held" % entry
        for entry in sorted(flagged - plain):
            if setup.decide(entry) == 2:
                return "--list flags %r as never matching, and a fax from it is held" % entry
        return None
    finally:
        setup.remove()


def case(rng):
    data = generated_list(rng)
    mutation = rng.choice(["none"] * 8 + ["read-only", "hard-link", "link-inside"])
    option = rng.choice(["--hold", "--release"])
    if rng.random() < 0.9:
        ident = number(rng)
    else:
        ident = rng.choice([b"A\x1b[2J", b"+467000000001", b"EOF", b'a"b', b"A\tB"])
    others = sorted({number(rng) for _ in range(2)} - {ident})
    return data, mutation, option, ident, others


def smallest(check, program, data, rest):
    """Lines taken off the list one at a time while it still fails."""
    pieces = re.split(rb"(?<=\n)|(?<=\r)(?!\n)", data)
    shrunk = True
    while shrunk:
        shrunk = False
        for i in range(len(pieces)):
            trial = b"".join(pieces[:i] + pieces[i + 1:])
            if check(program, trial, *rest):
                pieces = pieces[:i] + pieces[i + 1:]
                shrunk = True
                break
    return b"".join(pieces)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("change", "listed"):
        print(__doc__, file=sys.stderr)
        return 2
    check = change_failure if sys.argv[1] == "change" else listed_failure
    program = os.path.abspath(sys.argv[2])
    seed = int(os.environ.get("TOLVARN_PROPERTY_SEED") or random.SystemRandom().randrange(2**32))
    seconds = float(os.environ.get("TOLVARN_PROPERTY_SECONDS", "30"))
    print("seed %d (rerun with TOLVARN_PROPERTY_SEED=%d)" % (seed, seed), flush=True)
    rng = random.Random(seed)
    deadline = time.monotonic() + seconds
    cases = 0
    while time.monotonic() < deadline:
        data, *rest = case(rng)
        cases += 1
        why = check(program, data, *rest)
        if why is None:
            continue
        small = smallest(check, program, data, rest)
        mutation, option, ident, _ = rest
        print("FAIL case %d: %s" % (cases, why))
        print("smallest list: %r (%s list)" % (small, mutation))
        print("then: tolvarn %s %r" % (option, ident))
        print("again: %s" % check(program, small, *rest))
        return 1
    print("%d cases passed in %.0f s, seed %d" % (cases, seconds, seed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
