"""Calls from several threads, and many calls in a row."""

import multiprocessing
import threading
from concurrent.futures import ProcessPoolExecutor

import kestrane
from conftest import DATA_DIR, same_bits

HEAVY = dict(kv=150.0, width=0.2, waveform="1p")
LIGHT = dict(kv=80.0, waveform="3p12", filters=[("Sn.ele", 0.1), ("Al.ele", 1.0)])


def test_two_threads_give_the_sequential_results():
    expected = {name: kestrane.spectrum(data_dir=DATA_DIR, **conditions)
                for name, conditions in (("heavy", HEAVY), ("light", LIGHT))}
    rounds = {"heavy": 6, "light": 200}
    results = {name: [] for name in rounds}
    start = threading.Barrier(2)

    def work(name, conditions):
        start.wait()
        for _ in range(rounds[name]):
            results[name].append(kestrane.spectrum(data_dir=DATA_DIR, **conditions))

    threads = [threading.Thread(target=work, args=("heavy", HEAVY)),
               threading.Thread(target=work, args=("light", LIGHT))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for name, spectra in results.items():
        assert len(spectra) == rounds[name]
        for s in spectra:
            for attribute in ("fluence", "exposure", "energy_fluence"):
                assert same_bits(getattr(s, attribute), getattr(expected[name], attribute))
            assert s.inputs == expected[name].inputs


def heavy_at(kv):
    return kestrane.spectrum(data_dir=DATA_DIR, **dict(HEAVY, kv=kv))


def test_process_pool_returns_the_spectra_of_this_process():
    voltages = [150.0, 120.0, 90.0, 60.0]
    expected = [heavy_at(kv) for kv in voltages]  # the calculation's helper threads run now
    with ProcessPoolExecutor(2, mp_context=multiprocessing.get_context("fork")) as pool:
        spectra = list(pool.map(heavy_at, voltages))
    for s, e in zip(spectra, expected):
        assert same_bits(s.fluence, e.fluence)
        assert s.quality == e.quality


def resident_bytes():
    with open("/proc/self/statm", encoding="ascii") as statm:
        return int(statm.read().split()[1]) * 4096


def test_ten_thousand_spectra_keep_memory_flat():
    def one(i):
        if i % 20 == 0:
            try:
                kestrane.spectrum(data_dir=DATA_DIR, filters=[("Missing.ele", 1.0)])
            except FileNotFoundError:
                pass
            return
        conditions = LIGHT if i % 10 == 0 else {}
        s = kestrane.spectrum(data_dir=DATA_DIR, **conditions)
        assert s.fluence.max() == 1.0

    for i in range(500):
        one(i)
    before = resident_bytes()
    for i in range(10_000):
        one(i)
    grown = resident_bytes() - before
    assert grown < 4 * 1024 * 1024, f"resident memory grew by {grown} bytes"
