"""What the property tests share: the seed, the time bound, the files of a
case on disk, running the program (as an unprivileged account when root),
and the shrinking of a failing list of mutations to a minimal one."""

import os
import pwd
import random
import shutil
import subprocess
import sys
import tempfile
import time


def seeded(name):
    """The generator of this run: the seed from TOLVARN_PROPERTY_SEED, or a
    fresh one, printed either way so that a failing run can be repeated."""
    given = os.environ.get("TOLVARN_PROPERTY_SEED")
    seed = int(given) if given else random.SystemRandom().randrange(1, 2**32)
    print(f"{name}: seed {seed} (rerun with TOLVARN_PROPERTY_SEED={seed})", flush=True)
    return seed


def time_bound(default_seconds):
    """The moment after which no new case starts."""
    seconds = float(os.environ.get("TOLVARN_PROPERTY_SECONDS", default_seconds))
    return time.monotonic() + seconds


def case_limit(default):
    return int(os.environ.get("TOLVARN_PROPERTY_CASES", default))


class Account:
    """Who runs the program: under root an unprivileged account through
    setpriv, since root reads and writes whatever the modes say."""

    def __init__(self):
        self.user = None
        if os.geteuid() == 0:
            for name in ("uucp", "nobody"):
                try:
                    self.user = pwd.getpwnam(name)
                    break
                except KeyError:
                    continue

    def prefix(self):
        if self.user is None:
            return []
        return ["setpriv", f"--reuid={self.user.pw_uid}", f"--regid={self.user.pw_gid}",
                "--clear-groups", "--"]

    def own(self, path):
        """Gives a tree to the account, links included, so that its modes
        are what the account meets."""
        if self.user is None:
            return
        for root, dirs, files in os.walk(path):
            os.lchown(root, self.user.pw_uid, self.user.pw_gid)
            for name in dirs + files:
                os.lchown(os.path.join(root, name), self.user.pw_uid, self.user.pw_gid)


def scratch():
    """A directory that the account can reach."""
    path = tempfile.mkdtemp(prefix="tolvarn-property-")
    os.chmod(path, 0o755)
    return path


def remove(path):
    # A mode mutation may have taken the owner's rights away.
    os.chmod(path, 0o755)
    for root, dirs, files in os.walk(path):
        for name in dirs:
            inner = os.path.join(root, name)
            if not os.path.islink(inner):
                os.chmod(inner, 0o755)
    shutil.rmtree(path)


def run(binary, account, arguments, directory, environment, stdin=subprocess.DEVNULL):
    env = {k: v for k, v in os.environ.items() if not k.startswith("TOLVARN_")}
    env.update(environment)
    completed = subprocess.run(account.prefix() + [binary] + arguments, cwd=directory, env=env,
                               stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               timeout=60)
    return completed.returncode, completed.stdout.decode("latin-1"), \
        completed.stderr.decode("latin-1")


def shrink(mutations, fails):
    """The shortest sublist of `mutations` that still fails, found by
    dropping one mutation at a time while the rest fail."""
    current = list(mutations)
    shrunk = True
    while shrunk and len(current) > 1:
        shrunk = False
        for i in range(len(current)):
            candidate = current[:i] + current[i + 1:]
            if fails(candidate):
                current = candidate
                shrunk = True
                break
    return current


def report_failures(name, seed, failures):
    for failure in failures:
        print(failure, flush=True)
    if failures:
        print(f"{name}: {len(failures)} failing case(s); rerun with "
              f"TOLVARN_PROPERTY_SEED={seed}", flush=True)
        sys.exit(1)
