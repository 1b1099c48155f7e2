#!/usr/bin/env python3
"""Start-up time and peak memory of drillhall, side by side with its twin: a bare Qt Widgets
window with one label (bare_window, built with the benchmarks). Both run under one Xvfb, in
interleaved rounds, and the medians and their ratio are printed:

  start     process start to the menu painted   / to the bare window painted
  cpu       CPU time spent until then            / the same for the bare window
  menu      peak RSS with the menu on screen     / peak RSS of the bare window
  practice  peak RSS with a random practice of --questions questions on screen (a bank of that
            many questions for the small-car class is built for the run) / the bare window

"Painted" comes from the programs themselves: DRILLHALL_PAINT_PROBE names the windows whose
first paint they report (time, peak RSS, CPU). The practice run drives the menu with xdotool.
The program's own waits (50 ms before loading) fall inside the practice run, which is timed by
nothing: only its memory is taken.

  bench/start_bench.py [--bin build/bin] [--runs 11] [--questions 3000] [--size 1024x768]
"""
import argparse
import os
import random
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PROGRAM_FILES = ["drillhall", "qbankdb.dll", "qbankdb.ini", "signpix.ocx", "regcomp", "VQini.ini", "VQcopy.bat",
                 "Vepan.Mdb", "vexun.Mdb", "start_back.pam", "start_mark.pam", "notice_banner.png",
                 "比率抽题说明.txt", "章节练习说明.txt"]


REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def fail(message):
    sys.exit(f"start_bench: {message}")


class Display:
    """A virtual X display on a number Xvfb picks itself (the machine is shared)."""

    def __init__(self, size):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size}x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        ready, _, _ = select.select([read_end], [], [], 20)
        number = os.read(read_end, 64).decode().strip() if ready else ""
        os.close(read_end)
        if not number:
            self.process.kill()
            fail("Xvfb did not start")
        self.name = f":{number}"

    def close(self):
        self.process.kill()
        self.process.wait()


class Run:
    """One started program whose probe lines are read from its standard error."""

    def __init__(self, argv, cwd, env, windows):
        env = dict(env, DRILLHALL_PAINT_PROBE=",".join(windows))
        self.started = time.monotonic_ns()
        self.process = subprocess.Popen(argv, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.buffer = b""
        self.painted = {}

    def wait_painted(self, window, timeout=30):
        """(ms since the start, CPU ms) when `window` was first painted."""
        deadline = time.monotonic() + timeout
        fd = self.process.stderr.fileno()
        while window not in self.painted:
            left = deadline - time.monotonic()
            if left <= 0 or self.process.poll() is not None:
                fail(f"{window} was not painted (exit status {self.process.poll()})")
            ready, _, _ = select.select([fd], [], [], left)
            if not ready:
                continue
            chunk = os.read(fd, 4096)
            if not chunk:
                continue
            self.buffer += chunk
            while b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                parts = line.decode(errors="replace").split()
                if len(parts) == 5 and parts[0] == "painted":
                    self.painted[parts[1]] = ((int(parts[2]) - self.started) / 1e6, int(parts[4]) / 1e3)
        return self.painted[window]

    def peak_rss_mb(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
        fail("no VmHWM")

    def end(self):
        self.process.kill()
        self.process.wait()
        self.process.stderr.close()


def xdotool(display, *args):
    return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display), check=True,
                          capture_output=True, text=True).stdout


def client_area(display, window):
    out = subprocess.run(["xwininfo", "-id", window], env=dict(os.environ, DISPLAY=display), check=True,
                         capture_output=True, text=True).stdout
    values = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]), int(values["Width"]),
            int(values["Height"]))


def write_bank_source(folder, questions):
    """The delivered question source, with generated questions in the small-car pools added
    until that class holds `questions` questions (40 % of the added ones true/false)."""
    shutil.copytree(os.path.join(REPO, "data", "bank"), folder, ignore=shutil.ignore_patterns("*.md"))
    small_cars = 0
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            rows = [line.split("\t") for line in f.read().splitlines()[1:] if line and not line.startswith("#")]
        small_cars += sum(1 for row in rows if len(row) > 3 and "S" in row[3])
    added = max(0, questions - small_cars)
    judges = added * 2 // 5
    chapters = ["ZJ01", "ZJ02", "ZJ03", "ZJ04", "ZJ05", "ZJ06"]
    categories = ["A", "C", "D", "D", "E", "E"]
    first_id = 10001  # above every delivered id
    # Texts of random common characters: no two state the same fact, no option stands out.
    rng = random.Random(15)

    def text(n):
        return "".join(chr(rng.randrange(0x4E00, 0x9FA6)) for _ in range(n))

    with open(os.path.join(folder, "judge_bench.tsv"), "w", encoding="utf-8") as f:
        f.write("id\tchapter\tcategory\tpools\tpicture\tanswer\tquestion\n")
        for i in range(judges):
            c = i % len(chapters)
            picture = str(i % 207 + 1) if i % 4 == 0 else ""
            f.write(f"{first_id + i}\t{chapters[c]}\t{categories[c]}\tS\t{picture}\t{'对' if i % 2 else '错'}\t"
                    f"{text(32)}。\n")
    with open(os.path.join(folder, "choice_bench.tsv"), "w", encoding="utf-8") as f:
        f.write("id\tchapter\tcategory\tpools\tpicture\tanswer\tquestion\tA\tB\tC\tD\n")
        for i in range(added - judges):
            c = i % len(chapters)
            picture = str(i % 207 + 1) if i % 4 == 0 else ""
            f.write(f"{first_id + i}\t{chapters[c]}\t{categories[c]}\tS\t{picture}\t{'ABCD'[i % 4]}\t"
                    f"{text(28)}？\t{text(8)}\t{text(8)}\t{text(8)}\t{text(8)}\n")


def stage(bin_dir, work, name, questions=None):
    folder = os.path.join(work, name)
    os.makedirs(folder)
    for f in PROGRAM_FILES:
        shutil.copy2(os.path.join(bin_dir, f), folder)
    if questions:
        source = os.path.join(work, name + "_source")
        write_bank_source(source, questions)
        for f in ("Vepan.Mdb", "vexun.Mdb"):
            os.remove(os.path.join(folder, f))
        built = subprocess.run([os.path.join(bin_dir, "bankbuild"), source, os.path.join(folder, "VQini.ini"),
                                os.path.join(folder, "qbankdb.ini"), folder], capture_output=True, text=True)
        if built.returncode != 0:
            fail("the bench bank was not built:\n" + built.stderr)
    env = dict(os.environ, DRILLHALL_REGISTRY=os.path.join(folder, "registry.ini"),
               XDG_RUNTIME_DIR=os.path.join(folder, "run"), HOME=os.path.join(folder, "home"))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    os.makedirs(env["HOME"])
    for library in ("qbankdb.dll", "signpix.ocx"):
        subprocess.run([os.path.join(folder, "regcomp"), "/s", os.path.join(folder, library)], env=env, check=True)
    return folder, env


def run_bare(bin_dir, env):
    run = Run([os.path.join(bin_dir, "bare_window")], bin_dir, env, ["BareWindow"])
    start, cpu = run.wait_painted("BareWindow")
    time.sleep(0.3)
    rss = run.peak_rss_mb()
    run.end()
    return start, cpu, rss


def run_menu(folder, env):
    run = Run([os.path.join(folder, "drillhall")], folder, env, ["Form2"])
    start, cpu = run.wait_painted("Form2")
    time.sleep(0.3)
    rss = run.peak_rss_mb()
    run.end()
    return start, cpu, rss


def run_practice(folder, env, display):
    run = Run([os.path.join(folder, "drillhall")], folder, env, ["Form2", "Form5", "Form1"])
    run.wait_painted("Form2")
    time.sleep(0.2)
    xdotool(display, "key", "Return")  # 微型车类
    time.sleep(0.2)
    xdotool(display, "key", "Down", "Down", "Return")  # 随机练习
    run.wait_painted("Form5")
    time.sleep(0.3)
    # 确  定 at 6720, 5760 (1335 x 375) of the notice's 10365 x 8055.
    x, y, w, h = client_area(display, xdotool(display, "getwindowfocus").strip())
    xdotool(display, "mousemove", str(x + (6720 + 1335 // 2) * w // 10365), str(y + (5760 + 375 // 2) * h // 8055),
            "click", "1")
    run.wait_painted("Form1", timeout=120)
    time.sleep(1.0)
    rss = run.peak_rss_mb()
    run.end()
    return rss


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "bin"))
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--questions", type=int, default=3000)
    parser.add_argument("--size", default="1024x768")
    parser.add_argument("--no-practice", action="store_true", help="leave out the practice run")
    args = parser.parse_args()
    bin_dir = os.path.abspath(args.bin)
    if args.runs < 1:
        fail("--runs must be at least 1")

    work = tempfile.mkdtemp(prefix="start_bench.")
    display = Display(args.size)
    try:
        menu_folder, menu_env = stage(bin_dir, work, "menu")
        practice_folder, practice_env = (None, None) if args.no_practice else stage(bin_dir, work, "practice",
                                                                                    args.questions)
        bare_env = dict(menu_env, DISPLAY=display.name)
        menu_env["DISPLAY"] = display.name
        if practice_env:
            practice_env["DISPLAY"] = display.name

        bare, menu, practice = [], [], []
        for round_number in range(args.runs):
            # Interleaved, and the order turns each round, so that the machine's load falls on both.
            steps = [lambda: bare.append(run_bare(bin_dir, bare_env)),
                     lambda: menu.append(run_menu(menu_folder, menu_env))]
            if practice_env:
                steps.append(lambda: practice.append(run_practice(practice_folder, practice_env, display.name)))
            shift = round_number % len(steps)
            for step in steps[shift:] + steps[:shift]:
                step()
            print(f"round {round_number + 1}/{args.runs}: bare {bare[-1][0]:.1f} ms, menu {menu[-1][0]:.1f} ms",
                  file=sys.stderr)
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)

    def median(values, i=None):
        return statistics.median(v[i] for v in values) if i is not None else statistics.median(values)

    rows = [("start to the menu painted (ms)", median(menu, 0), median(bare, 0)),
            ("CPU until the menu painted (ms)", median(menu, 1), median(bare, 1)),
            ("peak memory at the menu (MB)", median(menu, 2), median(bare, 2))]
    if practice:
        rows.append((f"peak memory, {args.questions} practice questions (MB)", median(practice), median(bare, 2)))
    print(f"{args.runs} interleaved runs each, medians; twin: bare Qt Widgets window with one label")
    print(f"{'figure':<48} {'drillhall':>10} {'twin':>10} {'ratio':>7}")
    for name, ours, twin in rows:
        print(f"{name:<48} {ours:>10.1f} {twin:>10.1f} {ours / twin:>7.2f}")


if __name__ == "__main__":
    main()
