#!/usr/bin/env python3
"""Reaction times measured from outside: the program's Pop-out trials and a jsPsych page in
Chromium, in alternating blocks on one private X server, watched by one observer and answered by
one injector (reaction_probe). Prints the error of each program's reported time against the true
time between the display reaching the X server and the key being sent."""

import argparse
import collections
import csv
import glob
import http.server
import json
import math
import multiprocessing
import os
import re
import resource
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

# Window pixels: the right page that holds the displays, and the GET READY text on it.
STIMULUS_AREA = (358, 29, 609, 449)
READY_AREA = (430, 195, 545, 220)
# The planned key delay after the display's onset, drawn uniformly so its phase against the
# program's 10-ms steps is random.
PLAN_MIN_MS = 300.0
PLAN_MAX_MS = 700.0
STEP_MS = 10
TIME_OUT_STEPS = 500
# Each practice or experiment block of the program ends after twenty correct answers.
PROGRAM_BLOCK_CORRECT = 20

# ---------------------------------------------------------------------------------------------
# Saved results. The columns are found by header name here and only here, so a renamed or added
# column in the program's CSV changes this table and nothing else.
# "reaction time (ms)" is 10 x the program's count of 10-ms steps; "block" is "practice N" or
# "experiment".
COUNT_COLUMN_NAMES = ("reaction time (ms)",)
COUNT_COLUMN_SCALE_MS = 10
EXACT_COLUMN_NAMES = ("exact reaction time (ms)",)
PRACTICE_COLUMN_NAMES = ("block",)
# "response" is "absent" (Left), "present" (Right), "none" for a time-out; "non-target items" and
# "target present" give the number of items the display held. They let a row be matched to the
# probe's trial without leaning on the two lists having the same length.
RESPONSE_COLUMN_NAMES = ("response",)
NON_TARGET_COLUMN_NAMES = ("non-target items",)
TARGET_COLUMN_NAMES = ("target present",)
RESPONSE_OF_KEY = {"Left": "absent", "Right": "present"}
# Failing those names, a header that reads like one.
COUNT_COLUMN_PATTERN = r"^(?!.*exact).*reaction.time"
EXACT_COLUMN_PATTERN = r"exact"


def find_column(header, names, override=None, pattern=None):
    """The index of the first column whose header is one of names (case, spaces and dashes
    ignored), else the first that matches pattern; with override only that name."""
    normal = [re.sub(r"[\s\-]+", "_", h.strip().lower()) for h in header]
    for name in [override] if override else names:
        key = re.sub(r"[\s\-]+", "_", name.strip().lower())
        if key in normal:
            return normal.index(key)
    if pattern and not override:
        for index, name in enumerate(normal):
            if re.search(pattern, name):
                return index
    return None


def read_popout_csv(results_dir, count_override=None, exact_override=None):
    """Per-trial rows of every Pop-out CSV in the folder, oldest file first: a list of dicts
    with count (int or None), exact_ms (float or None), practice (bool or None), response (str
    or None) and items (int or None)."""
    files = [f for f in glob.glob(os.path.join(results_dir, "**", "*.csv"), recursive=True)
             if "pop" in os.path.basename(f).lower()]
    files.sort(key=os.path.getmtime)
    rows = []
    for path in files:
        with open(path, newline="") as handle:
            table = list(csv.reader(handle))
        if not table:
            continue
        header = table[0]
        count_at = find_column(header, COUNT_COLUMN_NAMES, count_override, COUNT_COLUMN_PATTERN)
        exact_at = find_column(header, EXACT_COLUMN_NAMES, exact_override, EXACT_COLUMN_PATTERN)
        practice_at = find_column(header, PRACTICE_COLUMN_NAMES)
        response_at = find_column(header, RESPONSE_COLUMN_NAMES)
        non_target_at = find_column(header, NON_TARGET_COLUMN_NAMES)
        target_at = find_column(header, TARGET_COLUMN_NAMES)
        if count_at is None and exact_at is None:
            continue
        for record in table[1:]:
            if not record:
                continue

            def number(at, kind):
                try:
                    return kind(record[at]) if at is not None and record[at] != "" else None
                except (ValueError, IndexError):
                    return None

            practice = None
            if practice_at is not None and practice_at < len(record):
                value = record[practice_at].strip().lower()
                practice = value.startswith("practice")
            def text(at):
                return record[at].strip().lower() if at is not None and at < len(record) else None

            count_ms = number(count_at, int)
            count = None if count_ms is None else count_ms // COUNT_COLUMN_SCALE_MS
            non_target = number(non_target_at, int)
            items = None
            if non_target is not None and text(target_at) in ("yes", "no"):
                items = non_target + (1 if text(target_at) == "yes" else 0)
            rows.append({"count": count, "exact_ms": number(exact_at, float),
                         "practice": practice, "response": text(response_at), "items": items})
    return files, rows


# ---------------------------------------------------------------------------------------------
def log(text):
    print(text, file=sys.stderr, flush=True)


class Probe:
    def __init__(self, path, env):
        self.process = subprocess.Popen([path], env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, bufsize=1)
        hello = self.process.stdout.readline().split()
        self.realtime = hello[-1:] == ["1"]

    def ask(self, command):
        """Sends one command; returns the trial and missed-display lines in order, and the
        closing line."""
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        trials = []
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise RuntimeError("the probe ended during: " + command)
            words = line.split()
            if words[0] == "missed":
                trials.append({"missed": True, "items": int(words[1])})
                continue
            if words[0] != "trial":
                return trials, words
            trials.append({"missed": False, "onset_ns": int(words[2]), "key_ns": int(words[3]),
                           "planned_ms": float(words[4]), "true_ms": float(words[5]),
                           "key": words[6], "items": int(words[7]), "feedback": words[8],
                           "taken_ms": float(words[9])})

    def window(self, name, timeout_ms=20000):
        _, words = self.ask(f"window {timeout_ms} {name}")
        if words[0] != "window":
            raise RuntimeError(" ".join(words))
        self.ask("layout " + " ".join(map(str, STIMULUS_AREA + READY_AREA)))

    def key(self, name, settle_s=0.0):
        self.ask("key " + name)
        if settle_s:
            time.sleep(settle_s)

    def stop(self):
        try:
            self.process.stdin.write("quit\n")
            self.process.stdin.flush()
            self.process.wait(timeout=5)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()


class XServer:
    def __init__(self, realtime):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as handle:
            number = handle.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        # A classroom's display server runs at ordinary priority, so by default this one does
        # too, and both programs meet its delays under load. At real-time priority (a second,
        # labelled run) a loaded machine delays neither its taking of a key nor its drawing of a
        # display, so what the error shows is the programs' own.
        self.realtime = False
        if realtime:
            try:
                os.sched_setscheduler(self.process.pid, os.SCHED_FIFO, os.sched_param(50))
                self.realtime = True
            except (PermissionError, OSError):
                pass

    def stop(self):
        self.process.terminate()
        self.process.wait()


# ---------------------------------------------------------------------------------------------
class Program:
    """The real program at its Pop-out experiment, driven through its screens by keys."""

    def __init__(self, args, env, probe, workdir):
        self.probe = probe
        self.results_dir = os.path.join(workdir, "results")
        os.makedirs(self.results_dir, exist_ok=True)
        # The probe's trials and missed displays, in order.
        self.events = []
        command = [args.program, "--window"]
        help_text = subprocess.run([args.program, "--help"], capture_output=True,
                                   text=True).stdout
        self.saves_results = "--results" in help_text
        if self.saves_results:
            command += ["--results", self.results_dir]
        self.process = subprocess.Popen(command, cwd=workdir, env=env,
                                        stdout=open(os.path.join(workdir, "program.log"), "w"),
                                        stderr=subprocess.STDOUT)
        self.debugger = None
        if not self.saves_results:
            self.attach_debugger(args.source, workdir)
        probe.window("Quorvane")
        time.sleep(2.5)
        self.steps = self.screens()

    def attach_debugger(self, source, workdir):
        """Without saved results the counts are read where the answer is taken: the step count
        at the look that found the key."""
        with open(os.path.join(source, "ui", "waits.cpp")) as handle:
            lines = handle.read().splitlines()
        start = next(i for i, text in enumerate(lines) if text.startswith("int await_response"))
        line = next(i for i in range(start, len(lines)) if "read_key()" in lines[i]) + 1
        self.debugger_log = os.path.join(workdir, "counts.log")
        self.debugger = subprocess.Popen(
            ["gdb", "-q", "-nx", "-batch", "-p", str(self.process.pid), "-ex",
             "set pagination off", "-ex", f'dprintf waits.cpp:{line},"count %d\\n", ticks',
             "-ex", "continue"], stdout=open(self.debugger_log, "w"), stderr=subprocess.STDOUT,
            stdin=subprocess.DEVNULL)
        time.sleep(2)

    def screens(self):
        """The keys and blocks of a class of subjects, in order; a block's key is the one that
        starts it, sent by the block itself so the probe watches from before its first display."""
        yield ("key", "Return", None)  # title screen
        yield ("key", "F4", None)  # CONTENTS: Pop-out
        while True:
            for _ in range(2):  # the two tasks, in either order
                yield ("block", "practice", "Return")  # instructions
                yield ("block", "experiment", "Return")  # Do experiment
            yield ("key", "F1", None)  # Next Subject

    def run_step(self, kind, what, key, seed):
        if kind == "key":
            self.probe.key(what, 1.0)
            return []
        # No pause between the key and the watch: GET READY may last as little as 1.0 s, and a
        # display that comes before the probe watches cannot be timed.
        self.probe.key(key)
        events, closing = self.probe.ask(
            f"trials {PROGRAM_BLOCK_CORRECT} correct {PLAN_MIN_MS} {PLAN_MAX_MS} 6000 {seed}")
        if closing[0] != "done":
            log("program block ended early: " + " ".join(closing))
        for event in events:
            event["practice"] = what == "practice"
        self.events += events
        time.sleep(1.0)
        return [e for e in events if not e["missed"]]

    def run_block(self, wanted, seed):
        """Blocks of the program until at least `wanted` more trials were measured."""
        self.probe.window("Quorvane")
        measured = 0
        while measured < wanted:
            kind, what, key = next(self.steps)
            measured += len(self.run_step(kind, what, key, seed))
            seed += 1
        return seed

    def finish(self, seed):
        """Completes the subject in hand, so the results hold whole subjects, then ends the
        experiment from the subject menu and quits from the CONTENTS."""
        self.probe.window("Quorvane")
        for kind, what, key in self.steps:
            if (kind, what) == ("key", "F1"):
                break
            self.run_step(kind, what, key, seed)
            seed += 1
        for key in ("F4", "F1", "F9"):  # End Experiment, confirm, Quit
            self.probe.key(key, 1.0)
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.terminate()
            self.process.wait()
        if self.debugger:
            self.debugger.wait(timeout=30)

    def reported(self, count_override, exact_override):
        """Pairs each measured trial with the program's own count and exact time; returns the
        source, the pairs and the count of each reason a row or trial was left unpaired."""
        if self.saves_results:
            files, rows = read_popout_csv(self.results_dir, count_override, exact_override)
            source = "saved results (" + ", ".join(os.path.basename(f) for f in files) + ")"
        else:
            with open(self.debugger_log) as handle:
                counts = [int(m.group(1)) for m in re.finditer(r"^count (\d+)$", handle.read(),
                                                             re.M)]
            rows = [{"count": c, "exact_ms": None, "practice": None, "response": None,
                     "items": None} for c in counts]
            source = "debugger at the trial (this build saves no results)"
        for row in rows:
            row["time_out"] = row["response"] == "none" or (
                row["count"] is not None and row["count"] >= TIME_OUT_STEPS)
        pairs, unpaired = pair_in_order(rows, self.events, lambda row: row["response"])
        paired = [dict(event, count=row["count"], exact_ms=row["exact_ms"])
                  for row, event in pairs]
        return source, paired, unpaired


def pair_in_order(rows, events, response_of):
    """Pairs a program's rows of results with the probe's trials, both in the order they came.
    A row is a trial's when its response is the probe's key (and where known its items are the
    probe's count). What cannot be paired is counted by why, never dropped unsaid: a display
    the probe missed (seen only after its onset, so the program timed out on it), a time-out
    row with no trial of the probe's, a row and a trial that disagree, and what is left over at
    either end."""
    pairs = []
    unpaired = collections.Counter()
    i = j = 0
    while i < len(rows) and j < len(events):
        row, event = rows[i], events[j]
        if event["missed"]:
            reason = ("a display the probe saw only after its onset (unanswered, timed out)"
                      if row["time_out"] else
                      "a display the probe saw only after its onset, yet answered")
            unpaired[reason] += 1
            i += 1
            j += 1
            continue
        if row["time_out"]:
            unpaired["a time-out row with no trial of the probe's"] += 1
            i += 1
            continue
        response = response_of(row)
        if response is not None and response != RESPONSE_OF_KEY[event["key"]]:
            unpaired["a row whose response is not the probe's key (row and trial skipped)"] += 1
            i += 1
            j += 1
            continue
        if row["items"] is not None and row["items"] != event["items"]:
            # Touching items count as one for the probe; the answer still tells the trial.
            unpaired["(paired, though the probe counted other items than the row)"] += 1
        pairs.append((row, event))
        i += 1
        j += 1
    for row in rows[i:]:
        unpaired["a time-out row after the probe's last trial" if row["time_out"] else
                 "a row after the probe's last trial"] += 1
    for event in events[j:]:
        unpaired["a display the probe missed, after the last row" if event["missed"] else
                 "a trial of the probe's after the last row"] += 1
    return pairs, unpaired


# ---------------------------------------------------------------------------------------------
class WebPeer:
    """The jsPsych page, served from 127.0.0.1, its data posted back to the same server."""

    def __init__(self, args, env, probe, workdir):
        self.args, self.env, self.probe, self.workdir = args, env, probe, workdir
        self.received = {}
        self.trials = []
        self.events = []
        self.unpaired = collections.Counter()
        self.arrived = threading.Condition()
        modules = os.path.join(args.npm_dir, "node_modules")
        files = {
            "/popout.html": os.path.join(os.path.dirname(__file__), "popout_web.html"),
            "/lib/jspsych.js": os.path.join(modules, "jspsych", "dist", "index.browser.min.js"),
            "/lib/jspsych.css": os.path.join(modules, "jspsych", "css", "jspsych.css"),
            "/lib/plugin-html-keyboard-response.js": os.path.join(
                modules, "@jspsych", "plugin-html-keyboard-response", "dist",
                "index.browser.min.js"),
        }
        peer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                path = urllib.parse.urlparse(self.path).path
                if path not in files:
                    self.send_error(404)
                    return
                with open(files[path], "rb") as handle:
                    body = handle.read()
                kind = {"html": "text/html", "css": "text/css"}.get(path.rsplit(".", 1)[-1],
                                                                    "text/javascript")
                self.send_response(200)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def do_POST(self):
                query = urllib.parse.parse_qs(urllib.parse.urlparse(self.path).query)
                body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                with peer.arrived:
                    peer.received[query.get("block", ["?"])[0]] = json.loads(body)
                    peer.arrived.notify_all()
                self.send_response(204)
                self.end_headers()

            def log_message(self, *_):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def run_block(self, block, count, seed):
        url = (f"http://127.0.0.1:{self.server.server_port}/popout.html"
               f"?block={block}&trials={count}&seed={seed}")
        profile = tempfile.mkdtemp(dir=self.workdir, prefix="chromium-")
        command = [self.args.chromium, "--kiosk", "--no-first-run", "--no-default-browser-check",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-sync", "--disable-quic", "--disable-gpu",
                   "--disable-features=Translate", "--noerrdialogs",
                   "--force-device-scale-factor=1", "--password-store=basic",
                   "--user-data-dir=" + profile, url]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")
        browser = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=open(os.path.join(self.workdir, "chromium.log"), "a"))
        try:
            self.probe.window("Pop-out (web)", 30000)
            time.sleep(2.0)
            self.probe.key("space")
            events, closing = self.probe.ask(
                f"trials {count} all {PLAN_MIN_MS} {PLAN_MAX_MS} 6000 {seed}")
            if closing[0] != "done":
                log("web block ended early: " + " ".join(closing))
            self.events += events
            with self.arrived:
                self.arrived.wait_for(lambda: str(block) in self.received, timeout=15)
            rows = []
            for answer in self.received.get(str(block), []):
                key = str(answer.get("response") or "").lower()
                rows.append({"time_out": answer.get("rt") is None,
                             "response": {"arrowleft": "absent",
                                          "arrowright": "present"}.get(key, "none"),
                             "items": answer.get("items"), "data": answer})
            if str(block) not in self.received:
                log(f"web block {block}: no data came back from the page")
            pairs, unpaired = pair_in_order(rows, events, lambda row: row["response"])
            self.unpaired.update(unpaired)

            def number(value):
                return None if value is None else float(value)

            for row, event in pairs:
                data = row["data"]
                self.trials.append(dict(event, rt=float(data["rt"]),
                                        rt_exact=number(data.get("rt_exact")),
                                        rt_frame=number(data.get("rt_frame"))))
        finally:
            browser.terminate()
            try:
                browser.wait(timeout=10)
            except subprocess.TimeoutExpired:
                browser.kill()
                browser.wait()
            shutil.rmtree(profile, ignore_errors=True)

    def stop(self):
        self.server.shutdown()


# ---------------------------------------------------------------------------------------------
def spin(_):
    while True:
        pass


class Load:
    """Every core busy, for the loaded run."""

    def __init__(self, cores):
        self.workers = [multiprocessing.Process(target=spin, args=(i,), daemon=True)
                        for i in range(cores)]
        for worker in self.workers:
            worker.start()

    def stop(self):
        for worker in self.workers:
            worker.terminate()
        for worker in self.workers:
            worker.join()


def summary(values):
    ordered = sorted(values)
    n = len(ordered)
    if n == 0:
        return None
    p99 = ordered[min(n - 1, max(0, math.ceil(0.99 * n) - 1))]
    return {"n": n, "median": statistics.median(ordered), "mean": statistics.fmean(ordered),
            "sd": statistics.stdev(ordered) if n > 1 else 0.0, "p99": p99,
            "min": ordered[0], "max": ordered[-1]}


def table(title, rows):
    lines = [title, f"{'':34} {'trials':>6} {'median':>8} {'mean':>8} {'SD':>7} {'p99':>8} "
             f"{'min':>8} {'max':>8}  {'count = true':>12}"]
    for label, values, fraction in rows:
        s = summary(values)
        if s is None:
            lines.append(f"{label:34} {0:>6}   (nothing measured)")
            continue
        extra = f"{100 * fraction:11.1f}%" if fraction is not None else ""
        lines.append(f"{label:34} {s['n']:>6} {s['median']:8.3f} {s['mean']:8.3f} {s['sd']:7.3f} "
                     f"{s['p99']:8.3f} {s['min']:8.3f} {s['max']:8.3f}  {extra:>12}")
    return "\n".join(lines)


def true_count(true_ms):
    """The step whose poll sees a key true_ms after the display: the 10-ms steps are polled at
    their ends, so a key inside step k (from 0) is seen by poll k + 1."""
    return math.floor(true_ms / STEP_MS) + 1


def phase_table(paired, web_trials):
    """How often the count misses the true time's step, by where in its 10-ms step the true
    time falls, with the exact time's and jsPsych's mean error at the same phases."""
    lines = ["By the true time's phase in its 10-ms step (ms): Quorvane's count misses, and the "
             "mean error (ms)",
             f"{'phase':>7} {'trials':>6} {'count misses':>13} {'exact time':>11} "
             f"{'web trials':>10} {'jsPsych rt':>11} {'jsPsych frame':>14}"]

    def mean(values):
        return f"{statistics.fmean(values):.3f}" if values else "-"

    for phase in range(STEP_MS):
        here = [p for p in paired if p["count"] is not None and
                phase <= p["true_ms"] % STEP_MS < phase + 1]
        misses = sum(p["count"] != true_count(p["true_ms"]) for p in here)
        exact = [p["exact_ms"] - p["true_ms"] for p in here if p["exact_ms"] is not None]
        web = [t for t in web_trials if phase <= t["true_ms"] % STEP_MS < phase + 1]
        web_rt = [t["rt"] - t["true_ms"] for t in web]
        web_frame = [t["rt_frame"] - t["true_ms"] for t in web if t.get("rt_frame") is not None]
        share = f"{misses} ({100 * misses / len(here):.1f}%)" if here else "-"
        lines.append(f"{phase:>3}-{phase + 1:<3} {len(here):>6} {share:>13} {mean(exact):>11} "
                     f"{len(web):>10} {mean(web_rt):>11} {mean(web_frame):>14}")
    return "\n".join(lines)


def unpaired_lines(name, unpaired):
    if not unpaired:
        return [f"{name}: every row paired with a trial of the probe's"]
    left = sum(n for reason, n in unpaired.items() if not reason.startswith("("))
    lines = [f"{name}: {left} left unpaired:" if left else f"{name}: every row paired:"]
    for reason, n in sorted(unpaired.items()):
        lines.append(f"  {n:5} {reason}")
    return lines


def run(args, kind):
    loaded = kind.startswith("loaded")
    realtime_server = kind.endswith("-rtx")
    workdir = tempfile.mkdtemp(prefix=f"reaction-{kind}-")
    server = XServer(realtime_server)
    env = dict(os.environ, DISPLAY=server.display)
    probe = Probe(args.probe, env)
    load = None
    program = web = None
    try:
        if not probe.realtime:
            log("probe: no real-time priority (not root?); its own wake-ups add to the error")
        if realtime_server and not server.realtime:
            log("Xvfb: no real-time priority (not root?); this run is at ordinary priority")
        program = Program(args, env, probe, workdir)
        web = WebPeer(args, env, probe, workdir)
        if loaded:
            load = Load(os.cpu_count() or 1)
        per_block = math.ceil(args.trials / args.blocks)
        web_per_block = math.ceil((args.web_trials or args.trials) / args.blocks)
        seed = args.seed
        loads = []
        for block in range(args.blocks):
            log(f"{kind}: block {block + 1} of {args.blocks}")
            seed = program.run_block(per_block, seed)
            web.run_block(block, web_per_block, seed)
            seed += 1
            loads.append(os.getloadavg()[0])
        program.finish(seed)
        if load:
            load.stop()
            load = None
        source, paired, unpaired = program.reported(args.count_column, args.exact_column)
    finally:
        if load:
            load.stop()
        if program and program.process.poll() is None:
            program.process.kill()
        if web:
            web.stop()
        probe.stop()
        server.stop()

    count_error = [p["count"] * STEP_MS - p["true_ms"] for p in paired if p["count"] is not None]
    count_right = [p["count"] == true_count(p["true_ms"]) for p in paired
                   if p["count"] is not None]
    exact_error = [p["exact_ms"] - p["true_ms"] for p in paired if p["exact_ms"] is not None]
    web_error = [t["rt"] - t["true_ms"] for t in web.trials]
    web_exact_error = [t["rt_exact"] - t["true_ms"] for t in web.trials
                       if t.get("rt_exact") is not None]
    web_frame_error = [t["rt_frame"] - t["true_ms"] for t in web.trials
                       if t.get("rt_frame") is not None]
    answered = [e for e in program.events + web.events if not e["missed"]]
    rows = [("Quorvane 10-ms count x 10", count_error,
             sum(count_right) / len(count_right) if count_right else None),
            ("Quorvane exact time", exact_error, None),
            ("jsPsych 8.3 rt (content set, whole ms)", web_error, None),
            ("jsPsych, content set, unrounded", web_exact_error, None),
            ("jsPsych, onset at the frame (rAF)", web_frame_error, None),
            ("(X server took the key within)", [e["taken_ms"] for e in answered], None)]
    # The program takes real-time priority only within this limit, which it inherits.
    rtprio = resource.getrlimit(resource.RLIMIT_RTPRIO)[0]
    title = (f"{'Loaded' if loaded else 'Idle'} machine ({os.cpu_count()} cores"
             f"{', every core busy' if loaded else ''}, load average {min(loads):.1f} to "
             f"{max(loads):.1f} at the blocks' ends; X server at "
             f"{'real-time' if server.realtime else 'ordinary'} priority; the program's "
             f"rtprio limit {rtprio}): error = reported - true, in ms; Quorvane's counts from "
             f"{source}")
    raw = os.path.join(workdir, "trials.json")
    with open(raw, "w") as handle:
        json.dump({"program": paired, "web": web.trials, "probe": program.events,
                   "web_probe": web.events, "unpaired": dict(unpaired),
                   "web_unpaired": dict(web.unpaired)}, handle)
    notes = unpaired_lines("Quorvane's rows", unpaired) + unpaired_lines("jsPsych's rows",
                                                                           web.unpaired)
    return "\n".join([table(title, rows), "", phase_table(paired, web.trials), ""] + notes +
                     [f"(per-trial data: {raw})"])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program")
    parser.add_argument("--probe")
    parser.add_argument("--source", help="the source tree of the program")
    parser.add_argument("--npm-dir", help="where jspsych was installed")
    parser.add_argument("--read-results", metavar="DIR",
                        help="only print the per-trial rows read from the saved results in DIR")
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    parser.add_argument("--trials", type=int, default=500, help="per program and run")
    parser.add_argument("--blocks", type=int, default=5, help="per program and run")
    parser.add_argument("--web-trials", type=int, help="of the web peer per run (default: --trials)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--runs", default="idle,loaded",
                        help="idle, loaded, idle-rtx, loaded-rtx (-rtx: the X server at "
                        "real-time priority)")
    parser.add_argument("--count-column", help="header of the 10-ms count in the saved results")
    parser.add_argument("--exact-column", help="header of the exact time in the saved results")
    args = parser.parse_args()
    if args.read_results:
        files, rows = read_popout_csv(args.read_results, args.count_column, args.exact_column)
        print("files:", ", ".join(files) or "none")
        for row in rows:
            print(row)
        return
    for name in ("program", "probe", "source", "npm_dir"):
        if getattr(args, name) is None:
            parser.error(f"--{name.replace('_', '-')} is needed")
        setattr(args, name, os.path.abspath(getattr(args, name)))
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    tables = [run(args, kind) for kind in args.runs.split(",")]
    print("\n\n".join(tables))


if __name__ == "__main__":
    main()
