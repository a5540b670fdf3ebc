#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets (one folder per target, named as in fuzz/).

Seeds are small: real-looking snippets of the shipped tables and material files, the broken
shapes the readers must refuse (empty, short, out of order, NaN and Inf text, wrong counts) and
the line-end and byte-order-mark variants. Run from anywhere:
    python3 tests/fuzz-corpus/generate.py
"""
import pathlib
import shutil
import struct

HERE = pathlib.Path(__file__).resolve().parent
DATA = HERE.parent.parent / "data"
BOM = b"\xef\xbb\xbf"


def write(target, name, content):
    folder = HERE / target
    folder.mkdir(exist_ok=True)
    if isinstance(content, str):
        content = content.encode("utf-8")
    (folder / name).write_bytes(content)


def crlf(text):
    return text.replace("\n", "\r\n")


def tables():
    full = (DATA / "MUs05.dat").read_text(encoding="utf-8")
    lines = full.splitlines()
    head = "\n".join(lines[:8]) + "\n"
    write("attenuation_table", "mus05_full.dat", full)
    write("attenuation_table", "snippet.dat", head)
    write("attenuation_table", "snippet_crlf.dat", crlf(head))
    write("attenuation_table", "snippet_cr.dat", head.replace("\n", "\r"))
    write("attenuation_table", "snippet_bom.dat", BOM + head.encode())
    write("attenuation_table", "empty.dat", "")
    write("attenuation_table", "header_only.dat", lines[0] + "\n")
    write("attenuation_table", "nan_inf.dat",
          lines[0] + "\n0.5, NaN, 1, 1, 1\n1.0, 1, Inf, 1, 1\n1.5, 1, 1, -inf, 1\n")
    write("attenuation_table", "out_of_order.dat",
          lines[0] + "\n" + "\n".join([lines[3], lines[1], lines[2], lines[5], lines[4], lines[6]]) + "\n")
    write("attenuation_table", "blank_separated.dat",
          lines[0] + "\n" + "\n".join(l.replace(",", "") for l in lines[1:8]) + "\n")
    write("attenuation_table", "six_fields.dat",
          lines[0] + "\n" + "\n".join(l + ", 9" for l in lines[1:8]) + "\n")
    write("attenuation_table", "number_forms.dat",
          "h\n+0.5, 1.5e+05, .5, 5., -0\n1.0,1E3,  2 ,3\t,4\n1.5, 1e-320, 1e308, 0x10, 1e999\n"
          "2.0, 1, 2, 3, 4\n2.5, 1, 2, 3, 4\n3.0, 1, 2, 3, 4\n")
    write("attenuation_table", "empty_fields.dat", "h\n0.5,,1,1,1\n1.0, 1, 1, 1,\n,,,,\n")
    write("attenuation_table", "blank_lines.dat", "h\n\n   \n" + "\n\n".join(lines[1:8]) + "\n")


def material(title, density, records, end="\n"):
    rows = [f"{e:.5E}, {a:.5E}, {b:.5E}, {c:.5E}, 0.00000E+00, 0.00000E+00" for e, a, b, c in records]
    return end.join([title, str(density), str(len(records))] + rows) + end


def materials():
    ag = (DATA / "Ag.ele").read_bytes()
    write("material_file", "ag.ele", ag)
    small = [(0.001, 1.0, 0.01, 1000.0), (0.01, 0.5, 0.1, 10.0), (0.01, 0.5, 0.1, 60.0),
             (0.2, 0.1, 0.2, 0.01)]
    write("material_file", "small.ele", material("Small (Sm)", 2.0, small))
    write("material_file", "small_crlf.mix", material("Small CR LF", 2.0, small, "\r\n"))
    write("material_file", "small_bom.ele", BOM + material("Small BOM", 2.0, small).encode())
    write("material_file", "spread.ele",
          "Spread\n2.0\n4, 0.001, 1, 0.01, 1000\n0, 0\n0.01, 0.5, 0.1, 10, 0, 0, 0.01, 0.5\n"
          "0.1, 60, 0, 0\n0.2, 0.1, 0.2, 0.01, 0, 0\n")
    write("material_file", "empty.ele", "")
    write("material_file", "title_only.ele", "Title only\n")
    write("material_file", "empty_title.ele", "\n2.0\n" + material("", 2.0, small).split("\n", 2)[2])
    write("material_file", "zero_records.ele", "Zero\n1.0\n0\n")
    grid = [(0.001 * 1.05 ** k, 1.0, 0.1, 100.0 / (1 + k)) for k in range(121)]
    write("material_file", "records_121.ele", material("Too many", 1.0, grid))
    write("material_file", "records_120.ele", material("Exactly 120", 1.0, grid[:120]))
    write("material_file", "out_of_order.ele",
          material("Out of order", 1.0, [small[0], small[3], small[1], small[2]]))
    write("material_file", "nan_inf.ele",
          "NaN\n1.0\n3\n0.001, NaN, 1, 1, 0, 0\n0.01, 1, Inf, 1, 0, 0\n0.2, 1, 1, -Inf, 0, 0\n")
    write("material_file", "first_above_1kev.ele",
          material("Late start", 1.0, [(0.0011, 1, 1, 1), (0.2, 1, 1, 1)]))
    write("material_file", "last_at_150kev.ele",
          material("Early end", 1.0, [(0.001, 1, 1, 1), (0.15, 1, 1, 1)]))
    write("material_file", "extremes.ele",
          "Extremes\n1e-300\n3\n1e-320, 1e300, 0, 0, 0, 0\n0.001, 1e-300, 0, 0, 0, 0\n"
          "1e300, 1, 1, 1, 0, 0\n")
    write("material_file", "close_energies.ele",
          "Close\n1\n4\n0.001, 1, 1, 1, 0, 0\n0.0010000000000000002, 1, 1, 9, 0, 0\n"
          "0.05, 1, 1, 1, 0, 0\n0.2, 1, 1, 1, 0, 0\n")
    write("material_file", "fractional_count.ele", "Frac\n1\n2.5\n")
    write("material_file", "negative.ele", material("Negative", 1.0, [(0.001, 1, -1, 5), (0.2, 1, 1, 1)]))


def result_text(width, count, value=lambda i: 0.0, end="\r\n"):
    lines = [f"{i * width:06.1f}, {value(i):.5f}" for i in range(1, count + 1)]
    return end.join(lines + [" 123.456"]) + end


def results():
    shape = lambda i: max(0.0, min(1.0, (i % 97) / 96.0))
    write("result_file", "width_1_0.temp", result_text(1.0, 150, shape))
    write("result_file", "width_0_5.temp", result_text(0.5, 300, shape))
    write("result_file", "width_0_2.temp", result_text(0.2, 750, shape))
    write("result_file", "lf_only.temp", result_text(1.0, 150, shape, "\n"))
    write("result_file", "short.temp", result_text(1.0, 40, shape))
    write("result_file", "empty.temp", "")
    write("result_file", "scale_only.temp", " 123.456\r\n")
    write("result_file", "nan.temp", "0001.0, NaN\r\n0002.0, Inf\r\n0003.0, 0.5\r\n")
    write("result_file", "broken.temp", "0001.0; 0.1\r\n0002.0, 0,2\r\n0003.0 0.3\r\n")
    write("result_file", "bom.temp", BOM + result_text(1.0, 3, shape).encode())


def leading_numbers():
    texts = ["100", "87.5", "2,5", "1 20 kV", "   12", "1e3", "2.5E-1", "3e", "", "abc", " ",
             "-0.5mm", "- 3", "+4", ".5", "1.2.3", ".", "1e999", "1e-999", "29.5kV", "1e 2",
             "1e- 2", "\t7\r\n", "00000000000000000000000001", "9" * 400, "1" + "0" * 30 + ".5"]
    for k, t in enumerate(texts):
        write("leading_number", f"text_{k:02d}", t)


def number_values():
    values = [0.2, 59.4, 150.0, 0.2 * 3, 12345.67, 0.0002, 0.0371234, 1.0, 0.0, -0.0, 0.5,
              99.996, 9.99996, 1.234e-120, -0.00125, -0.001, 1.7976931348623157e308, 5e-324,
              float("nan"), float("inf"), float("-inf"), 0.15, 10 * (0.2 * 0.1), 1e15, 1e-5, 1e-6]
    for k, v in enumerate(values):
        write("number_format", f"value_{k:02d}", bytes([k % 8]) + struct.pack("<d", v) + b"\0")
    # Integers over powers of two, which give exact decimal ties (0.125, 2.5, 1.0625 ...).
    for k, (whole, shift) in enumerate([(1, 3), (5, 1), (17, 4), (-1, 3), (3, 2), (99995, 4)]):
        raw = struct.pack("<q", whole)[:6]
        write("number_format", f"tie_{k:02d}", bytes([0x80 | (k % 8)]) + raw + b"\0\0" + bytes([shift]))


def spectra():
    # The first byte chooses the reading options of the fuzz targets: "0" none, "1" a given
    # calibration, "2" eV, "3" keV.
    counts = [int(1000 * 2.718 ** -(((ch - 40) / 15) ** 2)) for ch in range(100)]
    data = "".join(f"{c}\n" for c in counts)
    mca = ("<<PMCA SPECTRUM>>\nTAG - live_data\nDESCRIPTION - seed\nLIVE_TIME - 59.5\n"
           "REAL_TIME - 60\nSTART_TIME - 12/13/2026 06:00:00\n<<CALIBRATION>>\nLABEL - keV\n"
           "10 5\n50 25\n90 45.1\n<<ROI>>\n10 40\n<<DATA>>\n" + data + "<<END>>\n"
           "<<DP5 CONFIGURATION>>\nRESC=Y;\n<<DP5 CONFIGURATION END>>\n<<DPP STATUS>>\n")
    write("mca_spectrum", "three_points.mca", "0" + mca)
    write("mca_spectrum", "crlf.mca", "0" + crlf(mca))
    write("mca_spectrum", "status_latin1.mca",
          b"0" + mca.encode() + b"Temp: 23\xb0C\n<<DPP STATUS END>>\n")
    write("mca_spectrum", "ev_points.mca", "0" + mca.replace("10 5\n50 25\n90 45.1", "10 5000\n90 45000"))
    write("mca_spectrum", "given_calibration.mca",
          "1" + mca.replace("<<CALIBRATION>>\nLABEL - keV\n10 5\n50 25\n90 45.1\n", ""))
    write("mca_spectrum", "no_end.mca", "0<<PMCA SPECTRUM>>\n<<DATA>>\n1\n2\n")
    write("mca_spectrum", "negative.mca", "0" + mca.replace("<<DATA>>\n0", "<<DATA>>\n-1"))
    speData = "".join(f"{c:8d}" + ("\n" if k % 8 == 7 else "") for k, c in enumerate(counts))
    spe = ("$SPEC_ID:\nseed\n$DATE_MEA:\n12/13/2026 06:00:00\n$MEAS_TIM:\n59 60\n$DATA:\n0 99\n" +
           speData + "\n$ROI:\n0\n$ENER_FIT:\n0.0 0.5\n")
    write("spe_spectrum", "ener_fit.spe", "0" + spe)
    write("spe_spectrum", "mca_cal.spe", "0" + spe + "$MCA_CAL:\n3\n1.0E-001 5.0E-001 1.0E-006 keV\n")
    write("spe_spectrum", "mca_cal_ev.spe", "3" + crlf(spe + "$MCA_CAL:\n2\n100 500 eV\n"))
    write("spe_spectrum", "short_data.spe", "0$DATA:\n0 9\n1 2 3\n$ENER_FIT:\n0 1\n")
    text = "# seed\nenergy_keV,fluence\n" + "".join(f"{0.5 * (k + 1):.1f},{c}\n" for k, c in enumerate(counts))
    write("text_spectrum", "kestrane_csv.csv", "0" + text)
    write("text_spectrum", "semicolons.txt",
          "0E;counts\n" + "".join(f"{0.25 * (k + 1):.2f};{c}\n".replace(".", ",") for k, c in enumerate(counts)))
    write("text_spectrum", "blanks_ev.txt", "0! eV\n" + "".join(f"{500 * (k + 1)}\t{c}\n" for k, c in enumerate(counts)))
    write("text_spectrum", "per_kev.csv", "2E_eV,counts/keV\n1000,5\n1200,7\n1400,3\n")
    write("text_spectrum", "one_column.txt", "1" + data)
    write("text_spectrum", "not_rising.txt", "0E,c\n1,2\n1,3\n")


def conditions_files():
    # The files of the conditions tests (tests/cli): good ones, each kind of refusal, and the
    # quoting of file names that the long csv writes.
    texts = {
        "runs": "kv,waveform,filter,al\n80,1p,Sn.ele:0.1,\n120,,,0.5\n70,3p12,,\n",
        "one_row": "kv\n120\n",
        "all_columns": "kv,angle,inherent,al,cu,waveform,width,filter,target-hvl1\n"
                       "80,12,2.5,0,0.1,cp,0.2,Sn.ele:0.1;Cu.ele:0.05;Al.ele:3,4\n",
        "rqr": "rqr,angle\n5,12\n2,10\n\n10,\n",
        "rqr_and_kv": "kv,rqr\n80,\n70,5\n",
        "rqr_and_target": "rqr,target-hvl1\n5,2.5\n",
        "quoted_comma": "kv,filter\n70,\"tin, pure.ele:0.1\"\n",
        "quoted_quote": "kv,filter\n70,\"tin \"\"pure\"\".ele:0.1\"\n",
        "quote_first": "kv,filter\n70,\"\"\"tin.ele:0.1\"\n",
        "not_a_number": "kv,angle\n80,12\n\n9x,12\n",
        "voltage_out_of_range": "kv\n80\n200\n",
        "list_in_a_field": "angle\n\"10,12\"\n",
        "range_in_a_field": "al\n0:1:0.5\n",
        "unknown_waveform": "waveform\n2p\n",
        "too_few_fields": "kv,angle\n80\n",
        "too_many_fields": "kv\n80,12\n",
        "unknown_column": "kv,voltage\n80,1\n",
        "repeated_column": "kv,kv\n80,80\n",
        "bad_filter": "filter\nSn.ele\n",
        "four_filters": "filter\na:1;b:1;c:1;d:1\n",
        "open_quote": "kv\n\"80\n",
        "header_only": "kv,angle\n",
        "blanks": "  kv , angle \n 80 ,\t12 \n",
    }
    for name, text in texts.items():
        write("conditions_file", name + ".csv", text)
    write("conditions_file", "runs_crlf.csv", crlf(texts["runs"]))
    write("conditions_file", "runs_bom.csv", BOM + texts["runs"].encode())


def number_sweeps():
    # The option values of the sweep tests (tests/cli): lists, ranges and each refusal.
    texts = ["80", "100,60, 80", "40:150:10", "40:145:10", "70:70:5", "70:75:10", "30:50:10,100",
             "-1:1:1e0", "0:1:0.1", "0.05:0.3:0.1", "40:30:10", "40:150:0", "150:40:-10", "1e400",
             "40:1e400:10", "60,,80", "40:150", "40:150:10:5", "60,eighty", "0:1:0.000001",
             "0:1:1e-30", "0.1234567890123456789:1:0.1", "nan", "inf", "+5", ".5", "5.", " 80 ",
             "1e-320", "0:0.3:0.1,0:0.3:0.1", "30:150:0.01"]
    for k, text in enumerate(texts):
        write("number_sweep", f"text_{k:02d}", text)


def main():
    for target in ["attenuation_table", "material_file", "result_file", "leading_number",
                   "number_format", "conditions_file", "number_sweep"]:
        shutil.rmtree(HERE / target, ignore_errors=True)
    tables()
    materials()
    results()
    leading_numbers()
    number_values()
    spectra()
    conditions_files()
    number_sweeps()


if __name__ == "__main__":
    main()
