#!/usr/bin/env python3
"""The first mock-exam load in a process against a later one, a fresh process per sample
(first_load_bench, built with the benchmarks). The component's waits (300 ms) go through a clock
that does not sleep, so the times are the time beyond them. The bank is one of 2,000 questions per
table made for the run, or with --bank the bank files and qbankdb.ini of a program folder (e.g.
build/bin). Also the key derivation with the bank's parameters, OpenSSL's and the store's, first
and later call in a fresh process. Prints medians.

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


def sample(program, *args):
    out = subprocess.run([program, *args], check=True, capture_output=True, text=True).stdout.split()
    return [float(v) for v in out[1::2]]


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
    if not os.access(program, os.X_OK):
        sys.exit(f"first_load_bench.py: {program} is not built")
    with tempfile.TemporaryDirectory() as folder:
        if args.bank:
            copy_bank(args.bank, folder)
        else:
            subprocess.run([program, "make", folder], check=True)
        loads, kdfs = [], []
        for _ in range(args.runs):  # interleaved: one of each per round
            loads.append(sample(program, "load", folder))
            kdfs.append(sample(program, "kdf"))
    def med(samples, i):
        return statistics.median(s[i] for s in samples)

    beyond = statistics.median(s[0] - s[1] for s in loads)
    print(f"mock-exam load beyond the waits, median of {args.runs} processes: first {med(loads, 0):.2f} ms, "
          f"later {med(loads, 1):.2f} ms, first minus later {beyond:.2f} ms")
    print(f"PBKDF2-HMAC-SHA1, 64,000 rounds, 32 bytes: OpenSSL first call {med(kdfs, 0):.2f} ms, "
          f"later {med(kdfs, 1):.2f} ms")
    if len(kdfs[0]) > 2:
        print(f"  the store's own: first call {med(kdfs, 2):.2f} ms, later {med(kdfs, 3):.2f} ms")


if __name__ == "__main__":
    main()
