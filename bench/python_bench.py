#!/usr/bin/python3
"""Spectra per second from Python through the kestrane module (wall time, best of three runs),
and the processor time of one spectrum on one thread (all threads of the process: it includes
the helpers the calculation may start for a heavy input).

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py --data-dir data
"""

import argparse
import threading
import time
from pathlib import Path

import kestrane

CASES = {
    "defaults (100 kV, 0.5 keV, cp)": dict(),
    "defaults + Sn 0.1 mm filter": dict(filters=[("Sn.ele", 0.1)]),
    "heaviest (150 kV, 0.2 keV, 1p)": dict(kv=150.0, width=0.2, waveform="1p"),
}


def rate(conditions, data_dir, seconds, threads=1):
    """Spectra per second over about `seconds` of wall time, on `threads` Python threads."""
    kestrane.spectrum(data_dir=data_dir, **conditions)
    started = time.perf_counter()
    calls = [0] * threads

    def work(index):
        while time.perf_counter() - started < seconds:
            kestrane.spectrum(data_dir=data_dir, **conditions)
            calls[index] += 1

    workers = [threading.Thread(target=work, args=(k,)) for k in range(threads)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    return sum(calls) / (time.perf_counter() - started)


def cpu_ms(conditions, data_dir, seconds):
    """Processor time in ms per spectrum, calls made one after another for about `seconds`."""
    kestrane.spectrum(data_dir=data_dir, **conditions)
    started, cpu, calls = time.perf_counter(), time.process_time(), 0
    while time.perf_counter() - started < seconds:
        kestrane.spectrum(data_dir=data_dir, **conditions)
        calls += 1
    return (time.process_time() - cpu) * 1000 / calls


# The heaviest tube output: 0.2 keV channels, single-phase full-wave.
HEAVY = dict(width=0.2, waveform="1p")


def reuse_ratio(data_dir, count=200):
    """Wall times of `count` calls at one voltage with other filters (one tube output, kept by the
    module) against `count` calls at as many voltages (a tube output each), best of three."""

    def loop(calls):
        started = time.perf_counter()
        for conditions in calls:
            kestrane.spectrum(data_dir=data_dir, **conditions)
        return time.perf_counter() - started

    filters = [dict(kv=150.0, al=0.01 * k, **HEAVY) for k in range(count)]
    voltages = [dict(kv=150.0 - 0.5 * k, al=0.01 * k, **HEAVY) for k in range(count)]
    reused = min(loop(filters) for _ in range(3))
    distinct = min(loop(voltages) for _ in range(3))
    return reused, distinct


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data-dir", type=Path, default=Path("data"))
    parser.add_argument("--seconds", type=float, default=1.0, help="per run")
    options = parser.parse_args()
    print(f"kestrane from Python ({kestrane.__file__})")
    for name, conditions in CASES.items():
        for threads in (1, 2):
            best = max(rate(conditions, options.data_dir, options.seconds, threads)
                       for _ in range(3))
            print(f"  {name:34s} {threads} thread{'s' if threads > 1 else ' '}"
                  f"  {best:10.1f} spectra/s  {1000 / best:8.3f} ms each (wall)")
        cpu = min(cpu_ms(conditions, options.data_dir, options.seconds) for _ in range(3))
        print(f"  {name:34s} {cpu:36.3f} ms processor time each")
    reused, distinct = reuse_ratio(options.data_dir)
    print(f"  tube output reuse (0.2 keV, 1p): 200 filters at 150 kV {reused * 1000:8.1f} ms, "
          f"200 voltages 150 ... 50.5 kV {distinct * 1000:8.1f} ms (wall): the filters cost "
          f"{reused / distinct:.3f} of the voltages")


if __name__ == "__main__":
    main()
