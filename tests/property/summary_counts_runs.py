#!/usr/bin/env python3
"""Property: tolvarn --summary --csv counts what the runs' exit codes said.
A sequence of runs in one directory, each with a generated sender (on the
list or not) or a failure (no fax reception log), appends to one activity
log; the senders' CSV then gives each sender the faxes forwarded (exit 1)
and held (exit 2) that its runs ended with, the days' CSV the totals, and
the plain summary the failures (exit 3). A failing sequence is shrunk to
the fewest runs that still disagree.

Usage: summary_counts_runs.py TOLVARN_BINARY
Environment: TOLVARN_PROPERTY_SEED, TOLVARN_PROPERTY_SECONDS, TOLVARN_PROPERTY_CASES."""

import csv
import io
import os
import random
import re
import sys
import time

import propertylib as lib

# Printable bytes of a sender id, a comma and blanks among them (CSV quotes
# those); no double quote, which would end the fax log's quoted item, and no
# control byte, which the summary shows as "?".
ALPHABET = b"+0123456789 ,#*ABCxyz-"


def fax_record(sender):
    return (b'12-23-2026,14:02:11,"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 ' +
            sender.ljust(12) + b' OK"\r\n')


def generate_runs(rng):
    pool = []
    for _ in range(rng.randint(1, 5)):
        length = rng.randint(1, 12)
        sender = bytes(rng.choice(ALPHABET) for _ in range(length))
        # Leading blanks would need the list's quotes; a run would see the same
        # sender but the list would not, which is the list's rule, not the tally's.
        pool.append(sender.lstrip(b" ") or b"+46")
    listed = [s for s in pool if rng.random() < 0.4]
    runs = []
    for _ in range(rng.randint(1, 12)):
        if rng.random() < 0.15:
            runs.append(None)  # no fax reception log: the run fails, the log says why
        else:
            runs.append(rng.choice(pool))
    return listed, runs


def list_entry(sender):
    # Quoted, so that the list holds the sender's twelve columns exactly.
    return b'"' + sender.ljust(12) + b'"\r\n'


def play(binary, account, listed, runs):
    """Exit codes of the runs, and the summary's three answers."""
    root = lib.scratch()
    try:
        with open(os.path.join(root, "TOLVARN.CFG"), "wb") as f:
            f.write(b"FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n")
        with open(os.path.join(root, "NUMBERS.TXT"), "wb") as f:
            f.write(b"".join(list_entry(s) for s in listed) + b"EOF\r\n")
        account.own(root)
        codes = []
        for sender in runs:
            if sender is not None:
                path = os.path.join(root, "FAXIN.LOG")
                with open(path, "wb") as f:
                    f.write(fax_record(sender))
                account.own(path)
            code, _, _ = lib.run(binary, account, [], root, {})
            codes.append(code)
        senders = lib.run(binary, account, ["--summary", "--csv"], root, {})
        days = lib.run(binary, account, ["--summary", "--csv", "--by-day"], root, {})
        plain = lib.run(binary, account, ["--summary"], root, {})
        return codes, senders, days, plain
    finally:
        lib.remove(root)


def unguarded(cell):
    """The sender id of a CSV cell: a cell that a spreadsheet would take for
    a formula is written with a leading "'"."""
    if cell[:1] == "'" and cell[1:2] in ("=", "+", "-", "@", "\t", "\r"):
        return cell[1:]
    return cell


def problem_with(binary, account, listed, runs):
    codes, senders, days, plain = play(binary, account, listed, runs)
    expected = {}
    failures = 0
    for sender, code in zip(runs, codes):
        if code == 3:
            failures += 1
            continue
        if sender is None or code not in (1, 2):
            return f"a run of {sender!r} exits {code}"
        key = sender.ljust(12).decode("latin-1")
        forwarded, held = expected.get(key, (0, 0))
        expected[key] = (forwarded + (code == 1), held + (code == 2))
    for name, (code, _, err) in (("--csv", senders), ("--csv --by-day", days),
                                 ("plain", plain)):
        if code != 0:
            return f"--summary {name} exits {code}: {err.strip()}"
    rows = list(csv.reader(io.StringIO(senders[1], newline="")))
    if not rows or rows[0][:3] != ["sender", "forwarded", "held"]:
        return f"the senders' CSV begins {rows[:1]}"
    counted = {unguarded(row[0]): (int(row[1]), int(row[2])) for row in rows[1:]}
    if counted != expected:
        return f"the senders' CSV counts {counted}, the exit codes said {expected}"
    day_rows = list(csv.reader(io.StringIO(days[1], newline="")))[1:]
    totals = (sum(int(r[1]) for r in day_rows), sum(int(r[2]) for r in day_rows))
    said = (sum(f for f, _ in expected.values()), sum(h for _, h in expected.values()))
    if totals != said:
        return f"the days' CSV counts {totals}, the exit codes said {said}"
    shown = re.search(r"^failures: (\d+)", plain[1], re.M)
    if (int(shown.group(1)) if shown else 0) != failures:
        return f"the summary shows {shown.group(0) if shown else 'no failures'}, " \
               f"{failures} runs exited 3"
    return None


def main():
    binary = os.path.abspath(sys.argv[1])
    seed = lib.seeded("summary counts the runs")
    rng = random.Random(seed)
    account = lib.Account()
    # Runs that the account cannot even reach would count nothing on either side.
    codes, _, _, _ = play(binary, account, [], [b"+46705550123"])
    if codes != [1]:
        print(f"a sound run exits {codes}")
        sys.exit(1)
    deadline = lib.time_bound(20)
    limit = lib.case_limit(300)
    failures = []
    cases = 0
    while cases < limit and time.monotonic() < deadline and len(failures) < 3:
        cases += 1
        listed, runs = generate_runs(rng)
        problem = problem_with(binary, account, listed, runs)
        if problem is None:
            continue
        minimal = lib.shrink(runs, lambda c: problem_with(binary, account, listed, c) is not None)
        failures.append(f"FAIL case {cases}: {problem_with(binary, account, listed, minimal)}\n"
                        f"  listed: {listed!r}\n  runs (None: no fax log): {minimal!r}")
    print(f"  {cases} sequences of runs", flush=True)
    lib.report_failures("summary counts the runs", seed, failures)


if __name__ == "__main__":
    main()
