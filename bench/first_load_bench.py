#!/usr/bin/env python3
"""The first mock-exam load in a process against a later one in the same process, a fresh
process per sample (first_load_bench, built with the benchmarks), the program's way: as the
menu does once it is painted, the built qbankdb.dll (staged with its settings into a folder of the run and
registered in a registry of the run) is loaded through the registry and its class object taken,
which is timed on its own; then, as the loading window does, the component is created by name
and the rows go into a question list of the exam screen's kind. The component's own wait (300 ms before the choice table)
is real and taken off, so the times are the time beyond it. The bank is one of 2,000 questions per
table made for the run, or with --bank the bank files and qbankdb.ini of a program folder (e.g.
build/bin). Also the key derivation with the bank's parameters, OpenSSL's and the store's, first
and later call in a fresh process (first_load_kdf). Prints medians, and the first load against
the later one as a ratio and a difference.

  bench/first_load_bench.py [--bin build/bin] [--runs 21] [--bank FOLDER]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def sample(program, *args, env=None):
    out = subprocess.run([program, *args], check=True, capture_output=True, text=True, env=env).stdout.split()
    return [float(v) for v in out[1::2]]


def stage_component(bin_folder, folder):
    """qbankdb.dll beside its settings, registered in a registry of the run's own."""
    shutil.copyfile(os.path.join(bin_folder, "qbankdb.dll"), os.path.join(folder, "qbankdb.dll"))
    env = dict(os.environ, DRILLHALL_REGISTRY=os.path.join(folder, "registry.ini"))
    env.pop("QBANKDB_SETTINGS", None)
    subprocess.run([os.path.join(bin_folder, "regcomp"), "/s", os.path.join(folder, "qbankdb.dll")], check=True, env=env)
    return env


def copy_bank(source, folder):
    """The bank files, dated an hour back as an installed bank is, and the settings pointing at them."""
    for name in ("Vepan.Mdb", "vexun.Mdb"):
        shutil.copyfile(os.path.join(source, name), os.path.join(folder, name))
        past = time.time() - 3600
        os.utime(os.path.join(folder, name), (past, past))
    with open(os.path.join(source, "qbankdb.ini"), "rb") as f:
        lines = f.read().splitlines()
    lines = [line for line in lines if not line.lower().startswith(b"bankfolder=")]
    at = next(i for i, line in enumerate(lines) if line.strip().lower() == b"[qbankdb]") + 1
    lines.insert(at, b"BankFolder=" + folder.encode())
    with open(os.path.join(folder, "qbankdb.ini"), "wb") as f:
        f.write(b"\r\n".join(lines))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default=os.path.join(REPO, "build", "bin"))
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--bank", help="a program folder whose bank files and qbankdb.ini to load")
    args = parser.parse_args()
    program = os.path.join(args.bin, "first_load_bench")
    helper = os.path.join(args.bin, "first_load_kdf")
    for p in (program, helper):
        if not os.access(p, os.X_OK):
            sys.exit(f"first_load_bench.py: {p} is not built")
    with tempfile.TemporaryDirectory() as folder:
        if args.bank:
            copy_bank(args.bank, folder)
        else:
            subprocess.run([helper, "make", folder], check=True)
        env = stage_component(args.bin, folder)
        loads, kdfs = [], []
        for _ in range(args.runs):  # interleaved: one of each per round
            loads.append(sample(program, "load", env=env))
            kdfs.append(sample(helper, "kdf"))
    def med(samples, i):
        return statistics.median(s[i] for s in samples)

    beyond = statistics.median(s[1] - s[2] for s in loads)
    ratio = statistics.median(s[1] / s[2] for s in loads)
    print(f"mock-exam load through the registry and qbankdb.dll, beyond the waits, median of "
          f"{args.runs} fresh processes: first {med(loads, 1):.2f} ms, later in the same process {med(loads, 2):.2f} ms")
    print(f"  first / later {ratio:.2f}, first minus later {beyond:.2f} ms")
    print(f"  done before, by the menu once painted (library loaded and set up, the bank's key derived): "
          f"{med(loads, 0):.2f} ms")
    print(f"PBKDF2-HMAC-SHA1, 64,000 rounds, 32 bytes: OpenSSL first call {med(kdfs, 0):.2f} ms, "
          f"later {med(kdfs, 1):.2f} ms")
    if len(kdfs[0]) > 2:
        print(f"  the store's own: first call {med(kdfs, 2):.2f} ms, later {med(kdfs, 3):.2f} ms")


if __name__ == "__main__":
    main()
