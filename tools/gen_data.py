#!/usr/bin/python3
"""Generate Kestrane's data files: the attenuation tables MUs02.dat and MUs05.dat and the
material files *.ele (elements) and *.mix (mixtures).

Run with Debian's Python, which carries python3-xraylib:

    /usr/bin/python3 tools/gen_data.py --out data

Sources
  * Tungsten, aluminium, copper and every material file: xraylib (Schoonjans et al.), element
    cross sections CS_Rayl, CS_Compt, CS_Photo and CS_Total in cm2/g; mixture compositions and
    densities from xraylib's NIST compound database.
  * Dry air, mass energy-absorption coefficient: Hubbell & Seltzer, NIST SRD 126, Table 4, copied
    beside this script as nist-air-dry-muen.csv. xraylib's energy-absorption values are not used
    (they fall short of the NIST table by up to 34 % at its energies, at 20 keV).

Absorption edges. xraylib's EdgeEnergy gives the tabulated edge energies (the ones NIST uses), but
the photoelectric data behind CS_Photo jump at slightly different energies (up to 0.4 % away, e.g.
Gd M4 1.2172 keV against a jump at 1.2219 keV). Every file here puts the jump at EdgeEnergy: between
the two energies the photoelectric coefficient is held at xraylib's value at the nearest energy on
the correct side of the jump. (Continuing the branch log-log instead fails where it rises steeply
just above the jump, as above Gd M5: it would put the value above the edge below the one under it.)

The output is deterministic: fixed formats, fixed iteration order, no clock or environment in it.
"""

import argparse
import bisect
import math
import os
import sys

import xraylib

HERE = os.path.dirname(os.path.abspath(__file__))
AIR_TABLE = os.path.join(HERE, "nist-air-dry-muen.csv")

# Material-file grid: first record exactly at 1 keV, last above 150 keV, at most 120 records.
FIRST_MEV = 0.001
LAST_MEV = 0.2
MAX_RECORDS = 120
# Log-log interpolation between records must reproduce xraylib within TOLERANCE from 1 to 150 keV;
# the grid is refined until REFINE_TARGET is met or the record limit is reached.
CHECK_LO_KEV = 1.0
CHECK_HI_KEV = 150.0
TOLERANCE = 0.01
REFINE_TARGET = 0.001
# Shells whose edges can fall between 1 and 200 keV.
SHELLS = [("K", xraylib.K_SHELL), ("L1", xraylib.L1_SHELL), ("L2", xraylib.L2_SHELL),
          ("L3", xraylib.L3_SHELL), ("M1", xraylib.M1_SHELL), ("M2", xraylib.M2_SHELL),
          ("M3", xraylib.M3_SHELL), ("M4", xraylib.M4_SHELL), ("M5", xraylib.M5_SHELL),
          ("N1", xraylib.N1_SHELL), ("N2", xraylib.N2_SHELL), ("N3", xraylib.N3_SHELL)]

# Element files: symbol and Japanese name; density from xraylib's ElementDensity.
ELEMENTS = [
    ("Be", "ベリリウム"), ("C", "炭素"), ("Al", "アルミニウム"), ("Ti", "チタン"), ("Fe", "鉄"),
    ("Ni", "ニッケル"), ("Cu", "銅"), ("Zn", "亜鉛"), ("Nb", "ニオブ"), ("Mo", "モリブデン"),
    ("Rh", "ロジウム"), ("Ag", "銀"), ("Sn", "スズ"), ("Gd", "ガドリニウム"), ("Er", "エルビウム"),
    ("Ta", "タンタル"), ("W", "タングステン"), ("Au", "金"), ("Pb", "鉛"),
]

# Mixture files: file stem, title line, xraylib NIST compound name (composition and density).
MIXTURES = [
    ("Water", "水 (H2O)", "Water, Liquid"),
    ("Air", "乾燥空気 (Air)", "Air, Dry (near sea level)"),
    ("PMMA", "アクリル (C5H8O2)n", "Polymethyl Methacralate (Lucite, Perspex)"),
    ("Polyethylene", "ポリエチレン (C2H4)n", "Polyethylene"),
    ("SoftTissue", "軟部組織 (ICRU)", "Tissue, Soft (ICRU four-component)"),
    ("CorticalBone", "皮質骨 (ICRP)", "Bone, Cortical (ICRP)"),
    ("AdiposeTissue", "脂肪組織 (ICRP)", "Adipose Tissue (ICRP)"),
]

# Attenuation tables: tungsten, aluminium and copper at these densities (g/cm3).
TABLE_METALS = [(74, 19.3), (13, 2.699), (29, 8.96)]
TABLES = [("MUs02.dat", 5, 750), ("MUs05.dat", 2, 300)]  # name, rows per keV, rows


def fmt(value):
    """Six significant digits in E notation."""
    return f"{value:.5E}"


def quantize(value):
    """The double a reader gets back from fmt(value)."""
    return float(fmt(value))


def loglog(e, e1, v1, e2, v2):
    return math.exp(math.log(v1) + (math.log(e) - math.log(e1)) / (math.log(e2) - math.log(e1))
                    * (math.log(v2) - math.log(v1)))


class Edge:
    """One absorption edge of an element: its tabulated energy (MeV, as written in the files) and
    the bracket [jump_lo, jump_hi] (keV) in which xraylib's CS_Photo data actually jump."""

    def __init__(self, z, name, energy_kev):
        self.z = z
        self.name = name
        self.mev = quantize(energy_kev / 1000.0)
        self.jump_lo, self.jump_hi = self._find_jump(energy_kev)

    def _find_jump(self, energy_kev):
        """Bracket the discontinuity of CS_Photo within 0.5 % of the edge to the resolution of
        doubles; refuse a smooth ramp (it would not be an edge the files can list twice)."""
        n = 4000
        es = [energy_kev * math.exp(-0.005 + 0.01 * i / n) for i in range(n + 1)]
        vs = [xraylib.CS_Photo(self.z, e) for e in es]
        i = max(range(n), key=lambda k: vs[k + 1] / vs[k])
        a, b, va, vb = es[i], es[i + 1], vs[i], vs[i + 1]
        for _ in range(100):
            m = 0.5 * (a + b)
            if m <= a or m >= b:
                break
            vm = xraylib.CS_Photo(self.z, m)
            if abs(math.log(vm / va)) < abs(math.log(vb / vm)):
                a, va = m, vm
            else:
                b, vb = m, vm
        if vb / va < 1.001:
            raise SystemExit(f"Z={self.z} {self.name}: no jump in CS_Photo near {energy_kev} keV")
        return a, b

    def photo(self, e_mev, above):
        """Photoelectric coefficient on the requested side of this edge, or None when xraylib's
        own value at e already lies on that side."""
        e = e_mev * 1000.0
        if not above and e > self.jump_lo:
            return xraylib.CS_Photo(self.z, self.jump_lo)
        if above and e < self.jump_hi:
            return xraylib.CS_Photo(self.z, self.jump_hi)
        return None


class Element:
    """Mass coefficients (cm2/g) of one element with its edges at the tabulated energies."""

    def __init__(self, z):
        self.z = z
        self.edges = []
        for name, shell in SHELLS:
            try:
                energy = xraylib.EdgeEnergy(z, shell)
            except ValueError:
                continue
            if CHECK_LO_KEV < energy < LAST_MEV * 1000.0:
                self.edges.append(Edge(z, name, energy))
        self.edges.sort(key=lambda edge: edge.mev)

    def _edge_photo(self, e_mev, side_at):
        """The photoelectric coefficient where xraylib's own value lies on the wrong side of a
        tabulated edge, else None. side_at: {edge energy MeV: True (above) / False (below)} for
        energies exactly at an edge; elsewhere the side follows from the energy (at an edge
        itself: above)."""
        for edge in self.edges:
            if abs(e_mev / edge.mev - 1.0) > 0.01:
                continue
            above = side_at.get(edge.mev, True) if e_mev == edge.mev else e_mev > edge.mev
            value = edge.photo(e_mev, above)
            if value is not None:
                return value
        return None

    def partials(self, e_mev, side_at):
        """(coherent, incoherent, photoelectric) in cm2/g."""
        e = e_mev * 1000.0
        photo = self._edge_photo(e_mev, side_at)
        if photo is None:
            photo = xraylib.CS_Photo(self.z, e)
        return (xraylib.CS_Rayl(self.z, e), xraylib.CS_Compt(self.z, e), photo)

    def total(self, e_mev, side_at):
        """Reference total: CS_Total, with only its photoelectric part replaced where xraylib's
        jump lies on the other side of the energy than the tabulated edge."""
        e = e_mev * 1000.0
        photo = self._edge_photo(e_mev, side_at)
        if photo is None:
            return xraylib.CS_Total(self.z, e)
        return xraylib.CS_Total(self.z, e) - xraylib.CS_Photo(self.z, e) + photo


_ELEMENTS = {}


def element(z):
    if z not in _ELEMENTS:
        _ELEMENTS[z] = Element(z)
    return _ELEMENTS[z]


class Material:
    """A mass-fraction-weighted set of elements with a density."""

    def __init__(self, stem, ext, title, density, composition):
        self.stem = stem
        self.ext = ext
        self.title = title
        self.density = density
        self.composition = [(element(z), w) for z, w in composition]

    def edges_mev(self):
        return sorted({edge.mev for el, _ in self.composition for edge in el.edges
                       if FIRST_MEV < edge.mev < LAST_MEV})

    def partials(self, e_mev, side_at):
        sums = [0.0, 0.0, 0.0]
        for el, w in self.composition:
            for k, value in enumerate(el.partials(e_mev, side_at)):
                sums[k] += w * value
        return sums

    def total(self, e_mev, side_at):
        return sum(w * el.total(e_mev, side_at) for el, w in self.composition)


def element_material(symbol, japanese):
    z = xraylib.SymbolToAtomicNumber(symbol)
    return Material(symbol, "ele", f"{japanese} ({symbol})", xraylib.ElementDensity(z),
                    [(z, 1.0)])


def mixture_material(stem, title, nist_name):
    data = xraylib.GetCompoundDataNISTByName(nist_name)
    composition = list(zip(data["Elements"], data["massFractions"]))
    material = Material(stem, "mix", title, data["density"], composition)
    # The weighted element totals must be xraylib's own compound total.
    for e_kev in (1.5, 7.0, 33.0, 120.0):
        mine = sum(w * xraylib.CS_Total(z, e_kev) for z, w in composition)
        theirs = xraylib.CS_Total_CP(nist_name, e_kev)
        if abs(mine / theirs - 1.0) > 1e-9:
            raise SystemExit(f"{nist_name}: weighted total {mine} != CS_Total_CP {theirs}")
    return material


def split_energy(a, b):
    """A round energy strictly inside (a, b), near their geometric mean."""
    mid = math.sqrt(a * b)
    width = math.log(b / a)
    for digits in range(2, 6):
        e = float(f"{mid:.{digits}E}")
        if a < e < b and min(math.log(e / a), math.log(b / e)) > 0.3 * width:
            return e
    e = quantize(mid)
    if not a < e < b:
        raise SystemExit(f"cannot split the energy interval {a} .. {b}")
    return e


class MaterialGrid:
    """The records of one material file, refined until log-log interpolation between them
    reproduces the material's xraylib total between 1 and 150 keV."""

    def __init__(self, material):
        self.material = material
        self.edges = set(material.edges_mev())
        self.knots = sorted({FIRST_MEV, LAST_MEV} | self.edges)
        self.reference = {}
        self.values = {}
        lo = round(CHECK_LO_KEV * 100)
        hi = round(CHECK_HI_KEV * 100)
        fixed = [k / 100000.0 for k in range(lo, hi + 1)]  # every 0.01 keV
        for edge in self.edges:
            fixed += [edge, quantize(edge * (1 - 1e-6)), quantize(edge * (1 + 1e-6))]
        self.fixed = sorted(set(fixed))

    def record_values(self, e_mev, above):
        """The written coefficients (as read back) of the record at e on one side."""
        key = (e_mev, above)
        if key not in self.values:
            c2, c3, c4 = self.material.partials(e_mev, {e_mev: above})
            self.values[key] = tuple(quantize(c) for c in (c2, c3, c4))
        return self.values[key]

    def records(self):
        """(E, C2, C3, C4) in file order: an edge energy twice, below then above."""
        rows = []
        for e in self.knots:
            if e in self.edges:
                rows.append((e,) + self.record_values(e, False))
            rows.append((e,) + self.record_values(e, True))
        return rows

    def ref(self, e_mev):
        if e_mev not in self.reference:
            self.reference[e_mev] = self.material.total(e_mev, {})
        return self.reference[e_mev]

    def mu_of(self, values):
        c2, c3, c4 = values
        return self.material.density * (c4 + (c3 + c2))

    def segment_error(self, i):
        """Largest relative error of the interpolation between knots i and i+1, over the fixed
        check energies in [E_i, E_i+1) and eight log-spaced interior points."""
        a, b = self.knots[i], self.knots[i + 1]
        mu_a = self.mu_of(self.record_values(a, True))
        mu_b = self.mu_of(self.record_values(b, False))
        lo_check, hi_check = CHECK_LO_KEV / 1000.0, CHECK_HI_KEV / 1000.0
        points = self.fixed[bisect.bisect_left(self.fixed, a):bisect.bisect_left(self.fixed, b)]
        points += [a * (b / a) ** (k / 9.0) for k in range(1, 9)]
        worst = (0.0, a)
        for e in points:
            if not (lo_check <= e <= hi_check and a <= e < b):
                continue
            mu = loglog(e, a, mu_a, b, mu_b) if e != a else mu_a
            err = abs(mu / (self.material.density * self.ref(e)) - 1.0)
            worst = max(worst, (err, e))
        return worst

    def record_count(self):
        return len(self.knots) + len(self.edges)

    def refine(self):
        errors = [self.segment_error(i) for i in range(len(self.knots) - 1)]
        while True:
            i = max(range(len(errors)), key=lambda k: errors[k])
            if errors[i][0] <= REFINE_TARGET or self.record_count() >= MAX_RECORDS:
                break
            self.knots.insert(i + 1, split_energy(self.knots[i], self.knots[i + 1]))
            errors[i:i + 1] = [self.segment_error(i), self.segment_error(i + 1)]
        return max(errors)


def check_as_reader(material, rows, points):
    """Independent of the refinement: read the records as the program does (sum, search for the
    first row above E, log-log between it and its predecessor) and return the worst relative
    deviation from the reference over the given energies."""
    energies = [r[0] for r in rows]
    mus = [material.density * (r[3] + (r[2] + r[1])) for r in rows]
    worst = (0.0, 0.0)
    for e in points:
        j = bisect.bisect_right(energies, e)
        if j == 0 or j == len(energies):
            raise SystemExit(f"{material.stem}: {e} MeV outside the records")
        e0, e1, m0, m1 = energies[j - 1], energies[j], mus[j - 1], mus[j]
        mu = math.exp(math.log(m0) + (math.log(e) - math.log(e0)) / (math.log(e1) - math.log(e0))
                      * (math.log(m1) - math.log(m0)))
        err = abs(mu / (material.density * material.total(e, {})) - 1.0)
        worst = max(worst, (err, e))
    return worst


def write_text(path, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(line + "\n" for line in lines))


def write_material(out_dir, material):
    grid = MaterialGrid(material)
    grid.refine()
    rows = grid.records()
    if len(rows) > MAX_RECORDS:
        raise SystemExit(f"{material.stem}: {len(rows)} records, more than {MAX_RECORDS}")
    for below, above in zip(rows, rows[1:]):
        if below[0] == above[0] and sum(above[1:]) <= sum(below[1:]):
            raise SystemExit(f"{material.stem}: attenuation does not rise across the edge at "
                             f"{below[0] * 1000:.4f} keV")
    # Every 0.01 keV, each side of every edge, and the middle of every record interval.
    points = list(grid.fixed)
    for a, b in zip(grid.knots, grid.knots[1:]):
        points.append(math.sqrt(a * b))
    points = [e for e in points if CHECK_LO_KEV / 1000.0 <= e <= CHECK_HI_KEV / 1000.0]
    err, where = check_as_reader(material, rows, points)
    if err > TOLERANCE:
        raise SystemExit(f"{material.stem}.{material.ext}: log-log interpolation is off by "
                         f"{err:.3%} at {where * 1000:.4f} keV (limit {TOLERANCE:.0%})")
    lines = [material.title, f"{material.density:.6g}", str(len(rows))]
    zero = fmt(0.0)
    for e, c2, c3, c4 in rows:
        lines.append(", ".join([fmt(e), fmt(c2), fmt(c3), fmt(c4), zero, zero]))
    name = f"{material.stem}.{material.ext}"
    write_text(os.path.join(out_dir, name), lines)
    return name, len(rows), len(grid.edges), err, where


def read_air_table():
    """(energy MeV, mu_en/rho cm2/g) rows of the NIST table, the argon K edge twice."""
    rows = []
    with open(AIR_TABLE, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = [float(x) for x in line.split(",")]
            rows.append((fields[0], fields[2]))
    for (e0, _), (e1, _) in zip(rows, rows[1:]):
        if e1 < e0:
            raise SystemExit(f"{AIR_TABLE}: energies out of order at {e1} MeV")
    return rows


def air_muen(rows, e_mev):
    """Log-log interpolation in the NIST table; at a listed edge energy, the value above it;
    below the first energy (1 keV) log-log extrapolation from the first two rows."""
    energies = [r[0] for r in rows]
    j = bisect.bisect_right(energies, e_mev)
    if j == 0:
        (e0, v0), (e1, v1) = rows[0], rows[1]
    elif energies[j - 1] == e_mev or j == len(rows):
        if energies[j - 1] != e_mev:
            raise SystemExit(f"{e_mev} MeV is above the NIST air table")
        return rows[j - 1][1]
    else:
        (e0, v0), (e1, v1) = rows[j - 1], rows[j]
    return loglog(e_mev, e0, v0, e1, v1)


def write_table(out_dir, name, per_kev, count, air_rows):
    header = ("E keV; mu tungsten 1/cm (19.3 g/cm3); mu aluminium 1/cm (2.699 g/cm3); "
              "mu copper 1/cm (8.96 g/cm3) -- xraylib " + xraylib.__version__ +
              " CS_Total x density; muen/rho dry air cm2/g -- NIST SRD 126 (Hubbell & Seltzer)"
              " Table 4 log-log interpolated, below 1 keV log-log extrapolated from 1 and 1.5 keV")
    lines = [header]
    metals = [(element(z), density) for z, density in TABLE_METALS]
    for k in range(1, count + 1):
        e_mev = k / (per_kev * 1000.0)
        fields = [f"{k / per_kev:.1f}"]
        fields += [fmt(density * el.total(e_mev, {})) for el, density in metals]
        fields.append(fmt(air_muen(air_rows, e_mev)))
        lines.append(", ".join(fields))
    write_text(os.path.join(out_dir, name), lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", required=True, help="folder to write the data files into")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)

    air_rows = read_air_table()
    for name, per_kev, count in TABLES:
        write_table(args.out, name, per_kev, count, air_rows)
        print(f"{name}: {count} rows")

    materials = [element_material(s, j) for s, j in ELEMENTS]
    materials += [mixture_material(*m) for m in MIXTURES]
    for material in materials:
        name, n, edges, err, where = write_material(args.out, material)
        print(f"{name}: {n} records, {edges} edges, worst log-log error {err:.3%}"
              f" at {where * 1000:.3f} keV")
    return 0


if __name__ == "__main__":
    sys.exit(main())
