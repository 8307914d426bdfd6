"""Runs a fuzz target on one input and measures what it cost: the processor time
(user + system) and the peak resident memory of the process, from the kernel's
account of the ended child, so a busy machine changes little of either.

The libFuzzer programs of build-fuzz/ run each file given on their command line
once. A run is bounded three ways: its processor time by RLIMIT_CPU (the kernel
ends it with SIGXCPU), its memory by libFuzzer's own -rss_limit_mb (which also
refuses any single allocation past it), and its wall time by a deadline far
beyond the processor bound, for a run that sleeps or waits forever.

The programs are started by small launcher processes (this file run as a
program), never by the check itself: the kernel counts into a new program's
peak memory the peak of the process that started it (the address space it
replaced), and the check holds the grown inputs, some megabytes each, while a
launcher holds nothing.
"""

import json
import os
import resource
import signal
import subprocess
import sys
import threading
import time
from dataclasses import asdict, dataclass
from typing import Dict, Optional

# Each run's wall time may pass its processor bound this many times over (a
# busy machine) before it is counted a hang.
WALL_PER_CPU = 4
WALL_SLACK_SECONDS = 60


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


# The program a launcher runs now, ended with the launcher.
_running: Optional[int] = None


def run_target(program: str, input_path: str, log_path: str, cpu_limit: float,
               rss_limit_mb: int) -> Cost:
    """Runs the fuzz program on one input file within the bounds given."""
    global _running
    argv = [program, f"-rss_limit_mb={rss_limit_mb}", "-timeout=0", input_path]
    with open(log_path, "wb") as log, open(os.devnull, "rb") as nothing:
        actions = [
            (os.POSIX_SPAWN_DUP2, nothing.fileno(), 0),
            (os.POSIX_SPAWN_DUP2, log.fileno(), 1),
            (os.POSIX_SPAWN_DUP2, log.fileno(), 2),
        ]
        pid = os.posix_spawn(program, argv, os.environ, file_actions=actions)
        _running = pid
    soft = max(1, int(cpu_limit + 0.999))
    try:
        resource.prlimit(pid, resource.RLIMIT_CPU, (soft, soft + 5))
    except (ProcessLookupError, PermissionError):
        pass  # it ended already
    wall_bound = soft * WALL_PER_CPU + WALL_SLACK_SECONDS
    deadline = time.monotonic() + wall_bound
    hung = False
    pause = 0.002
    while True:
        done, status, usage = os.wait4(pid, os.WNOHANG)
        if done == pid:
            _running = None
            break
        if time.monotonic() > deadline and not hung:
            hung = True
            os.kill(pid, signal.SIGKILL)
        time.sleep(pause)
        pause = min(0.05, pause * 2)
    cpu = usage.ru_utime + usage.ru_stime
    peak_mb = usage.ru_maxrss / 1024.0
    if hung:
        return Cost(cpu, peak_mb, f"did not end within {wall_bound} s", _tail(log_path))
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


def _serve() -> None:
    """A launcher: runs one request (a JSON line of run_target's arguments) at
    a time and answers each with a JSON line of its Cost."""
    def stop(_number, _frame):
        if _running is not None:
            try:
                os.kill(_running, signal.SIGKILL)
            except ProcessLookupError:
                pass
        os._exit(1)

    signal.signal(signal.SIGTERM, stop)
    for line in sys.stdin:
        cost = run_target(**json.loads(line))
        sys.stdout.write(json.dumps(asdict(cost)) + "\n")
        sys.stdout.flush()


class Launcher:
    """A launcher process, started while the check is still small."""

    def __init__(self, env: Dict[str, str]):
        self._process = subprocess.Popen(
            [sys.executable, "-B", os.path.abspath(__file__)], env=env, stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, text=True, bufsize=1)

    def run(self, program: str, input_path: str, log_path: str, cpu_limit: float,
            rss_limit_mb: int) -> Cost:
        request = dict(program=program, input_path=input_path, log_path=log_path,
                       cpu_limit=cpu_limit, rss_limit_mb=rss_limit_mb)
        self._process.stdin.write(json.dumps(request) + "\n")
        answer = self._process.stdout.readline()
        if not answer:
            return Cost(0.0, 0.0, "was not run: its launcher ended")
        return Cost(**json.loads(answer))

    def end(self) -> None:
        """Ends the launcher and the program it runs now."""
        try:
            self._process.terminate()
        except ProcessLookupError:
            pass


class LauncherPool:
    """One launcher for each run that may go on at once."""

    def __init__(self, count: int, env: Dict[str, str]):
        self._all = [Launcher(env) for _ in range(count)]
        self._free = list(self._all)
        self._lock = threading.Condition()

    def run(self, *arguments) -> Cost:
        with self._lock:
            while not self._free:
                self._lock.wait()
            launcher = self._free.pop()
        try:
            return launcher.run(*arguments)
        finally:
            with self._lock:
                self._free.append(launcher)
                self._lock.notify()

    def end(self) -> None:
        for launcher in self._all:
            launcher.end()


if __name__ == "__main__":
    _serve()
