#!/usr/bin/env python3
"""Property: tolvarn --check predicts the run. Over mutations of a sound
setup, one copy is checked and another run: a check that answers 0 is
followed by a run that decides (as the check said), 3 by a run that fails,
and 1 by either, with the reason printed. A setup that reads as the same
configuration as the sound one is answered 0. Closes with how often 1 was
answered for each kind of mutation.

Usage: check_predicts_run.py TOLVARN_BINARY
Environment: TOLVARN_PROPERTY_SEED, TOLVARN_PROPERTY_SECONDS, TOLVARN_PROPERTY_CASES."""

import os
import random
import re
import sys
import time

import propertylib as lib

SENDER = b"+46705550123"
OTHERS = [b"+46087654321", b"+46315550199", b"+4681234"]
ROLES = ["faxlog", "list", "log"]
NAMES = {"faxlog": "FAXIN.LOG", "list": "NUMBERS.TXT", "log": "TOLVARN.LOG"}


def fax_record(sender):
    return (b'12-23-2026,14:02:11,"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 ' +
            sender.ljust(12) + b' OK"\r\n')


def number_list(entries):
    return b"".join(e + b"\r\n" for e in entries) + b"EOF\r\n"


def sound_setup(listed, with_log):
    entries = OTHERS + ([SENDER] if listed else [])
    files = {
        "c/FAXIN.LOG": ["file", fax_record(SENDER), 0o644],
        "c/NUMBERS.TXT": ["file", number_list(entries), 0o644],
    }
    if with_log:
        files["c/TOLVARN.LOG"] = ["file", b"**** TOLVARN LOG ****\r\n \r\n", 0o644]
    return {
        "items": [b"FAXIN.LOG", b"NUMBERS.TXT", b"TOLVARN.LOG"],
        "ends": [b"\r\n"] * 3,
        "cfg_edits": [],
        "cfg": "file",  # or "missing", "dir"
        "files": files,
        "where": {"faxlog": "c/FAXIN.LOG", "list": "c/NUMBERS.TXT", "log": "c/TOLVARN.LOG"},
    }


def copy_setup(setup):
    copied = dict(setup)
    copied["items"] = list(setup["items"])
    copied["ends"] = list(setup["ends"])
    copied["cfg_edits"] = list(setup["cfg_edits"])
    copied["files"] = {k: list(v) for k, v in setup["files"].items()}
    copied["where"] = dict(setup["where"])
    return copied


def configuration_bytes(setup):
    data = b"".join(item + end for item, end in zip(setup["items"], setup["ends"]))
    for fraction, inserted in setup["cfg_edits"]:
        at = int(fraction * (len(data) + 1))
        data = data[:at] + inserted + data[at:]
    return data


def insert_at(data, fraction, inserted):
    at = int(fraction * (len(data) + 1))
    return data[:at] + inserted + data[at:]


# Each kind: a generator of parameters (from the case's generator) and an
# application of them. A mutation is (kind, params); `same` says that the
# item reader reads the result as the sound setup's configuration.

def gen_cfg_byte(rng):
    return {"at": rng.random(), "byte": rng.choice(
        [b" ", b"\t", b'"', b",", b"\r", b"\n", b"\0", b"\x1a", b"\xef\xbb\xbf", b"x", b"\\",
         b"*", b"\x7f", b"\xe9"])}


def app_cfg_byte(s, p):
    s["cfg_edits"].append((p["at"], p["byte"]))


def gen_line_ends(rng):
    return {"form": rng.choice(["lf", "cr", "one-lf", "comma", "fourth"]), "i": rng.randrange(3)}


def app_line_ends(s, p):
    form = p["form"]
    if form == "lf":
        s["ends"] = [b"\n"] * 3
    elif form == "cr":
        s["ends"] = [b"\r"] * 3
    elif form == "one-lf":
        s["ends"][p["i"]] = b"\n"
    elif form == "comma":  # the three paths on one line
        s["ends"] = [b",", b",", b"\r\n"]
    elif form == "fourth":  # a line after the third path is never read
        s["ends"][2] = b"\r\nIGNORED.TXT\r\n"


def same_line_ends(p):
    return p["form"] in ("comma", "fourth")


def gen_quotes(rng):
    return {"i": rng.randrange(3), "closed": rng.random() < 0.6}


def app_quotes(s, p):
    item = s["items"][p["i"]]
    s["items"][p["i"]] = b'"' + item + (b'"' if p["closed"] else b"")


def same_quotes(p):
    return p["closed"]


def gen_blanks(rng):
    return {"i": rng.randrange(3), "form": rng.choice(["lead", "trail", "line"])}


def app_blanks(s, p):
    i = p["i"]
    if p["form"] == "lead":
        s["items"][i] = b"  " + s["items"][i]
    elif p["form"] == "trail":
        s["items"][i] = s["items"][i] + b"  "
    else:  # a blank line before the path shifts the paths
        s["items"][i] = b"\r\n" + s["items"][i]


def same_blanks(p):
    return p["form"] in ("lead", "trail")


def gen_tabs(rng):
    return {"i": rng.randrange(3), "lead": rng.random() < 0.5}


def app_tabs(s, p):
    i = p["i"]
    s["items"][i] = b"\t" + s["items"][i] if p["lead"] else s["items"][i] + b"\t"


def same_tabs(p):
    return p["lead"]


def gen_drive(rng):
    return {"i": rng.randrange(3), "form": rng.choice(["c", "lower-c", "d", "missing-drive"])}


def app_drive(s, p):
    i = p["i"]
    role = ROLES[i]
    if p["form"] == "c":
        s["items"][i] = b"C:" + s["items"][i]
    elif p["form"] == "lower-c":
        s["items"][i] = b"c:" + s["items"][i].lower()
    elif p["form"] == "d":
        # The file moves to drive D:, and the path says so.
        old = s["where"][role]
        new = "d/" + old.split("/", 1)[1]
        if old in s["files"]:
            s["files"][new] = s["files"].pop(old)
        s["where"][role] = new
        s["items"][i] = b"D:\\" + s["items"][i]
    else:
        s["items"][i] = b"Q:" + s["items"][i]


def same_drive(p):
    return p["form"] in ("c", "lower-c")


def gen_dotdot(rng):
    return {"i": rng.randrange(3), "form": rng.choice(["through", "above-root", "dot"])}


def app_dotdot(s, p):
    i = p["i"]
    prefix = {"through": b"X\\..\\", "above-root": b"..\\", "dot": b".\\"}[p["form"]]
    s["items"][i] = prefix + s["items"][i]


def same_dotdot(p):
    return p["form"] in ("through", "dot")


def gen_long_name(rng):
    return {"i": rng.randrange(3), "form": rng.choice(["cut-exists", "long-only", "two-dots"])}


def app_long_name(s, p):
    i = p["i"]
    role = ROLES[i]
    old = s["where"][role]
    directory = old.split("/", 1)[0]
    if p["form"] == "cut-exists":
        # NUMBERSLIST is opened as NUMBERSL.IST, which is there.
        s["items"][i] = b"NUMBERSLIST"
        new = directory + "/NUMBERSL.IST"
    elif p["form"] == "long-only":
        # The host file keeps its long name, which DOS cannot see.
        s["items"][i] = b"NUMBERSLIST"
        new = directory + "/NUMBERSLIST"
    else:
        s["items"][i] = b"NUMBERSLIST.TXT"
        new = directory + "/NUMBERSLIST.TXT"
    if old in s["files"]:
        s["files"][new] = s["files"].pop(old)
    s["where"][role] = new


def gen_missing(rng):
    return {"what": rng.choice(ROLES + ["cfg"])}


def app_missing(s, p):
    if p["what"] == "cfg":
        s["cfg"] = "missing"
    else:
        s["files"].pop(s["where"][p["what"]], None)


def gen_dir_in_place(rng):
    return {"what": rng.choice(ROLES + ["cfg"])}


def app_dir_in_place(s, p):
    if p["what"] == "cfg":
        s["cfg"] = "dir"
    else:
        s["files"][s["where"][p["what"]]] = ["dir", b"", 0o755]


def gen_mode(rng):
    return {"what": rng.choice(ROLES + ["drive"]),
            "mode": rng.choice([0o000, 0o200, 0o400, 0o444, 0o600, 0o555])}


def app_mode(s, p):
    if p["what"] == "drive":
        # The account may not make or remove entries in drive C:'s root.
        s["drive_mode"] = 0o555
        return
    entry = s["files"].get(s["where"][p["what"]])
    if entry is not None and entry[0] == "file":
        entry[2] = p["mode"]


def gen_link(rng):
    return {"what": rng.choice(ROLES), "form": rng.choice(
        ["inside", "outside", "outside-lower", "nowhere", "inside-lower"])}


def app_link(s, p):
    where = s["where"][p["what"]]
    entry = s["files"].get(where)
    directory, name = where.split("/", 1)
    form = p["form"]
    if form.startswith("inside"):
        target_path = directory + "/REAL/" + name
        link_target = "REAL/" + name
    elif form.startswith("outside"):
        target_path = "out/" + name
        link_target = "../out/" + name
    else:
        target_path = None
        link_target = "../gone/" + name
    if entry is None and form == "inside":
        return  # a link inside the drive to nothing is no sound setup's
    if entry is not None:
        s["files"].pop(where)
        if target_path is not None:
            s["files"][target_path] = entry
    elif target_path is not None and form.startswith("outside"):
        # A log to be made: the link leads to a file that is there.
        s["files"][target_path] = ["file", b"", 0o644]
    link_name = directory + "/" + (name.lower() if form.endswith("lower") else name)
    s["files"][link_name] = ["symlink", link_target.encode(), 0]


def same_link(p):
    return p["form"] == "inside"


def list_role_bytes(s, role):
    entry = s["files"].get(s["where"][role])
    return entry if entry is not None and entry[0] == "file" else None


def gen_list_ends(rng):
    return {"form": rng.choice(["lf", "cr", "last-lf"])}


def app_list_ends(s, p):
    entry = list_role_bytes(s, "list")
    if entry is None:
        return
    data = entry[1]
    if p["form"] == "lf":
        data = data.replace(b"\r\n", b"\n")
    elif p["form"] == "cr":
        data = data.replace(b"\r\n", b"\r")
    else:
        data = data[:-2] + b"\n" if data.endswith(b"\r\n") else data
    entry[1] = data


def gen_nul(rng):
    return {"what": rng.choice(["list", "faxlog", "cfg"]), "at": rng.random(),
            "count": rng.choice([1, 3, 600])}


def app_nul(s, p):
    if p["what"] == "cfg":
        s["cfg_edits"].append((p["at"], b"\0" * p["count"]))
        return
    entry = list_role_bytes(s, p["what"])
    if entry is not None:
        entry[1] = insert_at(entry[1], p["at"], b"\0" * p["count"])


def gen_ctrl_z(rng):
    return {"what": rng.choice(["list", "faxlog", "cfg"]), "at": rng.random()}


def app_ctrl_z(s, p):
    if p["what"] == "cfg":
        s["cfg_edits"].append((p["at"], b"\x1a"))
        return
    entry = list_role_bytes(s, p["what"])
    if entry is not None:
        entry[1] = insert_at(entry[1], p["at"], b"\x1a")


def gen_many_items(rng):
    return {"count": rng.choice([498, 499, 500, 501, 700]), "sender_last": rng.random() < 0.5}


def app_many_items(s, p):
    entry = list_role_bytes(s, "list")
    if entry is None:
        return
    entries = [b"+4690%07d" % n for n in range(p["count"])]
    if p["sender_last"]:
        entries.append(SENDER)
    entry[1] = number_list(entries)


def gen_after_eof(rng):
    return {"entry": rng.choice([SENDER, b"+46000000000"])}


def app_after_eof(s, p):
    entry = list_role_bytes(s, "list")
    if entry is not None:
        entry[1] = entry[1] + p["entry"] + b"\r\n"


def gen_short_fax_log(rng):
    return {"length": rng.choice([0, 2, 20, 40, 60, 70, 78])}


def app_short_fax_log(s, p):
    entry = list_role_bytes(s, "faxlog")
    if entry is not None:
        entry[1] = entry[1][:p["length"]]


def never(_):
    return False


KINDS = {
    "configuration bytes": (gen_cfg_byte, app_cfg_byte, never),
    "line ends": (gen_line_ends, app_line_ends, same_line_ends),
    "quotes": (gen_quotes, app_quotes, same_quotes),
    "blanks": (gen_blanks, app_blanks, same_blanks),
    "tabs": (gen_tabs, app_tabs, same_tabs),
    "drive letters": (gen_drive, app_drive, same_drive),
    "..": (gen_dotdot, app_dotdot, same_dotdot),
    "long names": (gen_long_name, app_long_name, never),
    "missing files": (gen_missing, app_missing, never),
    "directories in a file's place": (gen_dir_in_place, app_dir_in_place, never),
    "modes": (gen_mode, app_mode, never),
    "links": (gen_link, app_link, same_link),
    "list line ends": (gen_list_ends, app_list_ends, never),
    "NUL": (gen_nul, app_nul, never),
    "Ctrl-Z": (gen_ctrl_z, app_ctrl_z, never),
    "more than 500 items": (gen_many_items, app_many_items, never),
    "entries after EOF": (gen_after_eof, app_after_eof, never),
    "short fax logs": (gen_short_fax_log, app_short_fax_log, never),
}


def build(base, mutations):
    setup = copy_setup(base)
    for kind, params in mutations:
        KINDS[kind][1](setup, params)
    return setup


def write_tree(root, setup, account):
    for part in ("c", "d", "out"):
        os.makedirs(os.path.join(root, part), exist_ok=True)
    if setup["cfg"] == "file":
        with open(os.path.join(root, "c", "TOLVARN.CFG"), "wb") as f:
            f.write(configuration_bytes(setup))
    elif setup["cfg"] == "dir":
        os.makedirs(os.path.join(root, "c", "TOLVARN.CFG"))
    for path, (kind, data, mode) in sorted(setup["files"].items()):
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        if kind == "file":
            with open(full, "wb") as f:
                f.write(data)
        elif kind == "dir":
            os.makedirs(full, exist_ok=True)
        elif kind == "symlink":
            os.symlink(data.decode(), full)
    account.own(root)
    for path, (kind, data, mode) in setup["files"].items():
        if kind == "file":
            os.chmod(os.path.join(root, path), mode)
    if "drive_mode" in setup:
        os.chmod(os.path.join(root, "c"), setup["drive_mode"])


def outcome(binary, account, base, mutations):
    """The check's answer and output, and the run's exit code, each on its
    own copy of the setup."""
    setup = build(base, mutations)
    answers = []
    for arguments in (["--check"], []):
        root = lib.scratch()
        try:
            write_tree(root, setup, account)
            answers.append(lib.run(binary, account, arguments, os.path.join(root, "c"),
                                   {"TOLVARN_DRIVE_D": os.path.join(root, "d")}))
        finally:
            lib.remove(root)
    (check, check_out, _), (ran, _, run_err) = answers
    return setup, check, check_out, ran, run_err


DECISION = re.compile(r"^decision: .*\(exit code ([12])\)$", re.M)


def reads_as_sound(mutations):
    """Whether every mutation keeps the configuration as the item reader reads it,
    each on a path of its own: two on one path (quotes inside quotes) need
    not."""
    targets = [p.get("i", p.get("what")) for _, p in mutations]
    return bool(mutations) and len(set(targets)) == len(targets) and \
        all(KINDS[k][2](p) for k, p in mutations)


def violation(base, mutations, check, check_out, ran):
    """What is wrong with this pair of answers, or None."""
    if check not in (0, 1, 3):
        return f"the check exits {check}"
    if reads_as_sound(mutations) and check != 0:
        return "a setup read as the sound one's configuration is not answered 0"
    between_faxes = "now, as between two faxes" in check_out
    if check == 0 and ran not in (1, 2) and not between_faxes:
        return f"the check answers 0, the run exits {ran}"
    if check == 3 and ran not in (3, 255):
        return f"the check answers 3, the run exits {ran}"
    if check == 1 and not re.search(r"^(warning|error): ", check_out, re.M):
        return "the check answers 1 without a reason"
    said = DECISION.search(check_out)
    if said and check in (0, 1) and ran in (1, 2) and int(said.group(1)) != ran:
        return f"the check says exit code {said.group(1)}, the run exits {ran}"
    return None


def describe(setup, mutations):
    lines = ["  mutations:"]
    lines += [f"    {kind}: {params}" for kind, params in mutations]
    lines.append(f"  TOLVARN.CFG ({setup['cfg']}): {configuration_bytes(setup)!r}")
    for path, (kind, data, mode) in sorted(setup["files"].items()):
        shown = data if len(data) <= 160 else data[:160] + b"..."
        lines.append(f"  {path}: {kind} {oct(mode)} {shown!r}")
    if "drive_mode" in setup:
        lines.append(f"  drive C: mode {oct(setup['drive_mode'])}")
    return "\n".join(lines)


def main():
    binary = os.path.abspath(sys.argv[1])
    seed = lib.seeded("check predicts the run")
    rng = random.Random(seed)
    account = lib.Account()
    print(f"  as {'the account ' + account.user.pw_name if account.user else 'this account'}",
          flush=True)
    # A sound setup that the account cannot even reach would make every case
    # agree that a run fails.
    _, check, check_out, ran, run_err = outcome(binary, account, sound_setup(False, False), [])
    if (check, ran) != (0, 1):
        print(f"the sound setup is answered {check} and its run exits {ran}:\n{check_out}{run_err}")
        sys.exit(1)
    deadline = lib.time_bound(40)
    limit = lib.case_limit(2000)
    seen = {kind: 0 for kind in KINDS}
    ones = {kind: 0 for kind in KINDS}
    failures = []
    cases = 0
    while cases < limit and time.monotonic() < deadline and len(failures) < 5:
        cases += 1
        base = sound_setup(listed=rng.random() < 0.5, with_log=rng.random() < 0.5)
        mutations = []
        for _ in range(rng.choice([0, 1, 1, 1, 2, 2, 3])):
            kind = rng.choice(sorted(KINDS))
            mutations.append((kind, KINDS[kind][0](rng)))
        setup, check, check_out, ran, run_err = outcome(binary, account, base, mutations)
        for kind in {k for k, _ in mutations}:
            seen[kind] += 1
            if check == 1:
                ones[kind] += 1
        problem = violation(base, mutations, check, check_out, ran)
        if problem is None:
            continue

        def still_fails(candidate):
            _, c, out, r, _ = outcome(binary, account, base, candidate)
            return violation(base, candidate, c, out, r) is not None

        minimal = lib.shrink(mutations, still_fails)
        setup, check, check_out, ran, run_err = outcome(binary, account, base, minimal)
        failures.append(f"FAIL case {cases}: {violation(base, minimal, check, check_out, ran)}\n"
                        f"{describe(setup, minimal)}\n  check output:\n" +
                        "".join("    " + line + "\n" for line in check_out.splitlines()) +
                        f"  run stderr: {run_err.strip()}")
    print(f"  {cases} cases; answer 1 per mutation kind (cases with 1 / cases with the kind):")
    for kind in sorted(KINDS):
        print(f"    {kind:32} {ones[kind]:4} / {seen[kind]}")
    lib.report_failures("check predicts the run", seed, failures)


if __name__ == "__main__":
    main()
