"""Runs a fuzz target on one input and measures what it cost: the processor time
(user + system) and the peak resident memory of the process, from the kernel's
account of the ended child, so a busy machine changes little of either.

The libFuzzer programs of build-fuzz/ run each file given on their command line
once. A run is bounded three ways: its processor time by RLIMIT_CPU (the kernel
ends it with SIGXCPU), its memory by libFuzzer's own -rss_limit_mb (which also
refuses any single allocation past it), and its wall time by a deadline far
beyond the processor bound, for a run that sleeps or waits forever.
"""

import os
import resource
import signal
import threading
import time
from dataclasses import dataclass
from typing import Optional

# Each run's wall time may pass its processor bound this many times over (a
# busy machine) before it is counted a hang.
WALL_PER_CPU = 4
WALL_SLACK_SECONDS = 60


# The programs running now, so that a check stopped from outside ends them.
_running = set()
_running_lock = threading.Lock()


def end_every_run() -> None:
    with _running_lock:
        for pid in _running:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


@dataclass
class Cost:
    cpu: float  # seconds, user + system
    peak_mb: float  # peak resident memory
    outcome: str  # "ok", or what went wrong: "crashed", "out of memory", ...
    log: str = ""  # the end of the target's output when it did not end well

    @property
    def ok(self) -> bool:
        return self.outcome == "ok"


def _tail(path: str, lines: int = 25) -> str:
    try:
        with open(path, "rb") as log:
            log.seek(0, os.SEEK_END)
            log.seek(max(0, log.tell() - 16384))
            text = log.read().decode("utf-8", "replace")
    except OSError:
        return ""
    return "\n".join(text.splitlines()[-lines:])


def run_target(program: str, input_path: str, log_path: str, cpu_limit: float,
               rss_limit_mb: int, env: Optional[dict] = None) -> Cost:
    """Runs the fuzz program on one input file within the bounds given."""
    argv = [program, f"-rss_limit_mb={rss_limit_mb}", "-timeout=0", input_path]
    with open(log_path, "wb") as log, open(os.devnull, "rb") as nothing:
        actions = [
            (os.POSIX_SPAWN_DUP2, nothing.fileno(), 0),
            (os.POSIX_SPAWN_DUP2, log.fileno(), 1),
            (os.POSIX_SPAWN_DUP2, log.fileno(), 2),
        ]
        with _running_lock:
            pid = os.posix_spawn(program, argv, env if env is not None else os.environ,
                                 file_actions=actions)
            _running.add(pid)
    soft = max(1, int(cpu_limit + 0.999))
    try:
        resource.prlimit(pid, resource.RLIMIT_CPU, (soft, soft + 5))
    except (ProcessLookupError, PermissionError):
        pass  # it ended already
    deadline = time.monotonic() + soft * WALL_PER_CPU + WALL_SLACK_SECONDS
    hung = False
    pause = 0.002
    while True:
        done, status, usage = os.wait4(pid, os.WNOHANG)
        if done == pid:
            with _running_lock:
                _running.discard(pid)
            break
        if time.monotonic() > deadline and not hung:
            hung = True
            os.kill(pid, signal.SIGKILL)
        time.sleep(pause)
        pause = min(0.05, pause * 2)
    cpu = usage.ru_utime + usage.ru_stime
    peak_mb = usage.ru_maxrss / 1024.0
    if hung:
        return Cost(cpu, peak_mb, f"did not end within {soft * WALL_PER_CPU + WALL_SLACK_SECONDS} s",
                    _tail(log_path))
    if os.WIFSIGNALED(status):
        number = os.WTERMSIG(status)
        if number == signal.SIGXCPU or (number == signal.SIGKILL and cpu >= soft):
            return Cost(cpu, peak_mb, f"took more than {soft} s of processor time")
        return Cost(cpu, peak_mb, f"was killed by signal {signal.Signals(number).name}",
                    _tail(log_path))
    code = os.WEXITSTATUS(status)
    if code == 0:
        return Cost(cpu, peak_mb, "ok")
    log = _tail(log_path)
    if "out-of-memory" in log or "malloc limit" in log or "exceeds malloc" in log:
        return Cost(cpu, peak_mb, f"held more than {rss_limit_mb} MB", log)
    return Cost(cpu, peak_mb, f"crashed (exit status {code})", log)
