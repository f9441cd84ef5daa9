"""Reads the figures bench/run collected and prints the one table."""
import json
import statistics
import sys
from pathlib import Path

out = Path(sys.argv[1])


def gbench(name):
    """name -> (median, spread in %) per benchmark, from the repetitions."""
    data = json.loads((out / f"{name}.json").read_text())
    runs = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        # Real time where the benchmark asks for it (the stand-in works in other
        # threads), else the CPU time of the measuring thread.
        t = b["real_time"] if b["name"].endswith("/real_time") else b["cpu_time"]
        key = b["run_name"].replace("/real_time", "").replace("/process_time", "")
        runs.setdefault(key, []).append(t)
        if "/process_time" in b["run_name"]:
            runs.setdefault(key + ":process_cpu", []).append(b["cpu_time"])
    return {k: figure(v) for k, v in runs.items()}


def figure(values):
    med = statistics.median(values)
    spread = (max(values) - min(values)) / med * 100 if med else 0.0
    return med, spread, values


rows = []


def ratio_row(what, q, f, unit, target):
    ratio = q[0] / f[0]
    rows.append((what, f"{q[0]:.3g} {unit} ±{q[1]:.0f}%", f"{f[0]:.3g} {unit} ±{f[1]:.0f}%",
                 f"{ratio:.2f}x", f"<= {target:.2f}x", "yes" if ratio <= target else "NO"))


dl = gbench("download")
ratio_row("Download command, 1.5 MB page + 200 KB picture", dl["BM_Quillane_Download"], dl["BM_Floor_Download"], "ms", 1.05)
parts = [("the page's two cuts", "BM_Part_PageCut"), ("file name", "BM_Part_FileName"),
         ("save + load the picture", "BM_Part_SaveAndLoad")]
own = sum(dl[key][0] for _, key in parts)
download_note = ("the Download command's own work beside the fetches: "
                 + ", ".join(f"{what} {dl[key][0]:.3g} ms" for what, key in parts)
                 + f"; the floor plus these is {(dl['BM_Floor_Download'][0] + own) / dl['BM_Floor_Download'][0]:.2f}x of the floor"
                 + f"; Quillane's HTTP client alone makes the two fetches in {dl['BM_Part_Fetches'][0]:.3g} ms "
                 + f"({dl['BM_Part_Fetches'][0] / dl['BM_Floor_Download'][0]:.2f}x of the floor)"
                 + "; in the process's CPU time (all threads) the command takes "
                 + f"{dl['BM_Quillane_Download:process_cpu'][0]:.3g} ms ±{dl['BM_Quillane_Download:process_cpu'][1]:.0f}% "
                 + f"against the floor's {dl['BM_Floor_Download:process_cpu'][0]:.3g} ms "
                 + f"±{dl['BM_Floor_Download:process_cpu'][1]:.0f}%, "
                 + f"{dl['BM_Quillane_Download:process_cpu'][0] / dl['BM_Floor_Download:process_cpu'][0]:.2f}x")

# The same command and a preview, trusting a store the size of the system's
# (given as the system's store is: a folder) or the stand-in's authority alone.
trust = {k.split(":")[-1]: v for k, v in dl.items() if k.startswith("BM_Trust_DownloadAndPreview/")}
handshake = {k.split(":")[-1]: v for k, v in dl.items() if k.startswith("BM_Trust_Handshake/")}
store_roots = next(int(b["roots"]) for b in json.loads((out / "download.json").read_text())["benchmarks"]
                   if b["name"].startswith("BM_Trust_DownloadAndPreview/trust:1"))
ratio_row(f"Download command + preview, system-sized store ({store_roots} roots) vs one authority, CPU",
          trust["1"], trust["0"], "ms", 1.10)
trust_note = (f"the same run trusting those roots as one bundle, read whole for every connection as the system's "
              f"bundle was before: {trust['2'][0] / trust['0'][0]:.2f}x; CPU per handshake (a two-byte page on a new "
              f"connection): one authority {handshake['0'][0]:.2f} ms, the folder {handshake['1'][0]:.2f} ms, "
              f"the bundle {handshake['2'][0]:.2f} ms")

pt = gbench("pagetext")
ratio_row("page cut in the bytes (2 Parse), 2 MB UTF-8", pt["BM_Quillane_PageCut/latin1:0"], pt["BM_Floor_PageText/latin1:0"], "ms", 1.10)
ratio_row("page cut in the bytes (2 Parse), 2 MB ISO-8859-1", pt["BM_Quillane_PageCut/latin1:1"], pt["BM_Floor_PageText/latin1:1"], "ms", 1.10)
ratio_row("page text + 2 Parse, 2 MB UTF-8", pt["BM_Quillane_PageText/latin1:0"], pt["BM_Floor_PageText/latin1:0"], "ms", 3.0)
ratio_row("page text + 2 Parse, 2 MB ISO-8859-1", pt["BM_Quillane_PageText/latin1:1"], pt["BM_Floor_PageText/latin1:1"], "ms", 3.0)

# A listing's page: a JSON parser over its 620 KB of data against a scan that
# only finds the ids (no target: the reader keeps what the scan cannot tell).
li = gbench("listing")
lq, lf = li["BM_Quillane_ListingPage"], li["BM_Floor_ListingScan"]
rows.append(("listing page read (ytInitialData, 100 videos), 1.2 MB, against a scan for its ids",
             f"{lq[0]:.3g} ms ±{lq[1]:.0f}%", f"{lf[0]:.3g} ms ±{lf[1]:.0f}%", f"{lq[0] / lf[0]:.1f}x", "", ""))

fn = gbench("filenaming")
ratio_row("numbered name, image1..999 present", fn["BM_Quillane_NumberedName"], fn["BM_Floor_NumberedName"], "us", 1.5)

# The rounds' times of each program, together.
startup = [[], [], []]
for path in sorted(out.glob("startup-*.json")):
    for i, result in enumerate(json.loads(path.read_text())["results"]):
        startup[i].extend(t * 1000 for t in result["times"])
q = figure(startup[0])
f = figure(startup[1])
ratio_row("start-up to first frame (offscreen)", q, f, "ms", 1.15)


def rss(name):
    return [int(x) / 1024 for x in (out / name).read_text().split()]


qm = statistics.median(rss("bench_quillane_firstframe.rss"))
fm = statistics.median(rss("floor_bare_window.rss"))
rows.append(("start-up peak resident memory", f"{qm:.1f} MiB", f"{fm:.1f} MiB", f"+{qm - fm:.1f} MiB", "<= +8 MiB",
             "yes" if qm - fm <= 8 else "NO"))
text = figure(startup[2])
tm = statistics.median(rss("reference_text_window.rss"))
startup_note = (f"a bare window with one line of text starts in {text[0]:.3g} ms ({text[0] / f[0]:.2f}x of the bare window, "
                f"+{tm - fm:.1f} MiB); Quillane is {q[0] / text[0]:.2f}x of it and +{qm - tm:.1f} MiB")

pv = gbench("preview")
ratio_row("draw 1280x720 into the 182x80 preview", pv["BM_Quillane_DrawPreview"], pv["BM_Floor_DrawPreview"], "ms", 0.25)
notes = [download_note, trust_note, startup_note]
entropy = pv["BM_Reference_EntropyDecode"][0] / pv["BM_Floor_DrawPreview"][0]
notes.append(f"the preview's own lower bound: entropy decoding alone (no scale skips it) is {entropy:.2f}x of a full decode")

for kind, target in (("page", 3.0), ("picture", 1.2)):
    extras = {}
    for mb in (1, 10, 50):
        qm = statistics.median(rss(f"mem-{kind}-{mb}-quillane.rss"))
        fm = statistics.median(rss(f"mem-{kind}-{mb}-floor.rss"))
        extras[mb] = qm - fm
        extra = (qm - fm) / mb
        rows.append((f"peak memory, {mb} MB {kind} (extra over a dropping fetch)", f"+{qm - fm:.1f} MiB",
                     f"n = {mb} MiB", f"{extra:.2f}n", f"<= {target:g}n", "yes" if extra <= target else "NO"))
    # What each further byte of body costs, and what stays the same for any size.
    slope = (extras[50] - extras[1]) / 49
    notes.append(f"{kind} memory grows by {slope:.2f}n from 1 to 50 MB; the part that does not grow "
                 f"with the body is {extras[1] - slope:+.1f} MiB")



def batch(name):
    """(seconds, peak MiB) of each run, as /usr/bin/time wrote them."""
    return [(float(t), int(k) / 1024) for t, k in (line.split() for line in (out / name).read_text().splitlines())]


bq = batch("batch-quillane.txt")
bs = batch("batch-script.txt")
bc = batch("batch-quillane-closing.txt")
qt = figure([t for t, _ in bq])
st = figure([t for t, _ in bs])
ratio_row("1000 links -j 8 (1 MiB pages), against xargs -P 8 and a curl script", qt, st, "s", 1 / 3)
peak = max(k for _, k in bq)
rows.append(("1000 links -j 8, peak resident memory", f"{peak:.1f} MiB", "", "", "<= 64 MiB", "yes" if peak <= 64 else "NO"))
bz = batch("batch-quillane-sized.txt")
zt = figure([t for t, _ in bz])
rows.append(("1000 links -j 8, --size maxres without title (one request a link) beside the default (two)",
             f"{zt[0]:.3g} s ±{zt[1]:.0f}%", f"{qt[0]:.3g} s ±{qt[1]:.0f}%", f"{zt[0] / qt[0]:.2f}x", "", ""))
ct = figure([t for t, _ in bc])
served = {m: (out / f"batch-{m}.served").read_text().split() for m in ("keep", "close")}
notes.append(f"lists of links: quillane-get is {st[0] / qt[0]:.1f}x the curl script's speed; with connections kept "
             f"alive its {served['keep'][0]} requests went over {served['keep'][3]} connections; against a stand-in "
             f"that closes each one ({served['close'][3]} connections) it takes {ct[0]:.3g} s ±{ct[1]:.0f}%, "
             f"{(ct[0] / qt[0] - 1) * 100:.0f}% longer")

# A playlist of 150 videos as one process, beside a loop of 150 one-video runs.
pq = figure([t for t, _ in batch("playlist-quillane.txt")])
pl = figure([t for t, _ in batch("playlist-loop.txt")])
rows.append(("playlist of 150 videos, --size maxres -j 8, beside 150 one-video runs",
             f"{pq[0]:.3g} s ±{pq[1]:.0f}%", f"{pl[0]:.3g} s ±{pl[1]:.0f}%", f"{pq[0] / pl[0]:.2f}x", "", ""))
ps = (out / "playlist.served").read_text().split()
runs_made = len(batch("playlist-quillane.txt"))
notes.append(f"the playlist: {int(ps[0]) // runs_made} requests a run (the page, one continuation, a picture "
             f"a video) over {int(ps[3]) // runs_made} connections")

# A listing of 200,000 videos read as a stream, told with --list-videos: no
# floor; the target is a ceiling on the whole process's peak.
hg = batch("huge.txt")
ht = figure([t for t, _ in hg])
rows.append(("--list-videos, playlist of 200,000 videos in 200 parts of 1000", f"{ht[0]:.3g} s ±{ht[1]:.0f}%",
             "", "", "", ""))
hpeak = max(k for _, k in hg)
rows.append(("--list-videos of 200,000 videos, peak resident memory (largest of the runs)", f"{hpeak:.1f} MiB",
             "", "", "<= 64 MiB", "yes" if hpeak <= 64 else "NO"))

# A playlist of 4 parts, each continuation answered 300 ms late: the first
# picture asked for, against the page's request, both from the start of the
# process (the stand-in's notes on the shell's clock). Target: the first
# picture within one part's time after the page, not after all four.
starts = [[float(x) for x in line.split()] for line in (out / "four.txt").read_text().splitlines()]
notes_four = [line.split()[1:] for line in (out / "made.served").read_text().splitlines() if line.startswith("PLfour ")]
if len(notes_four) != len(starts) or any("-" in n for n in notes_four):
    sys.exit(f"table: {len(starts)} runs of PLfour, but the stand-in noted {notes_four}")
page_ms = [(float(n[0]) - s[0]) * 1000 for n, s in zip(notes_four, starts)]
first_ms = [(float(n[1]) - s[0]) * 1000 for n, s in zip(notes_four, starts)]
gap = figure([f - p for f, p in zip(first_ms, page_ms)])
fp, pp = figure(first_ms), figure(page_ms)
rows.append(("playlist of 4 parts of 100 (continuations 300 ms late), -j 4 --size maxres: first picture asked, "
             "beside the page's request, from the start", f"{fp[0]:.3g} ms ±{fp[1]:.0f}%", f"{pp[0]:.3g} ms ±{pp[1]:.0f}%",
             f"+{gap[0]:.0f} ms", "<= +300 ms", "yes" if gap[0] <= 300 else "NO"))
last_ms = figure([(float(n[2]) - s[0]) * 1000 for n, s in zip(notes_four, starts)])
whole = figure([(s[1] - s[0]) * 1000 for s in starts])
notes.append(f"the playlist of 4 slow parts: its last part answered {last_ms[0]:.0f} ms after the start, the whole run "
             f"(400 pictures) {whole[0]:.0f} ms; the first picture came {gap[0]:.0f} ms after the page's request "
             f"(from {min(gap[2]):.0f} to {max(gap[2]):.0f} ms)")

# One link: quillane-get against the curl script, whole processes. The script
# is a peer, not a floor: what a user would run instead.
one = json.loads((out / "one-link.json").read_text())["results"]
oq = figure([t * 1000 for t in one[0]["times"]])
os_ = figure([t * 1000 for t in one[1]["times"]])
ratio_row("one link, quillane-get against the curl script", oq, os_, "ms", 0.3)
mq = statistics.median(rss("one-quillane.rss"))
ms = statistics.median(rss("one-script.rss"))
rows.append(("one link, peak resident memory against the curl script's largest process", f"{mq:.1f} MiB",
             f"{ms:.1f} MiB", f"{mq / ms:.2f}x", "", ""))

# A download archive of 2.6 M lines (52 MB): quillane-get loads every id to
# skip one link; grep only looks for one line. Both read the whole file.
archive = json.loads((out / "archive.json").read_text())["results"]
aq = figure(archive[0]["times"])
ag = figure(archive[1]["times"])
rows.append(("download archive of 2.6 M lines (52 MB), skipping one link, against grep -xF of its line",
             f"{aq[0]:.3g} s ±{aq[1]:.0f}%", f"{ag[0]:.3g} s ±{ag[1]:.0f}%", f"{aq[0] / ag[0]:.1f}x", "", ""))
amq = statistics.median(rss("archive-quillane.rss"))
amg = statistics.median(rss("archive-grep.rss"))
rows.append(("download archive of 2.6 M lines, peak resident memory (the ids alone: 27.3 MiB)", f"{amq:.1f} MiB",
             f"{amg:.1f} MiB", f"+{amq - amg:.1f} MiB", "<= 48 MiB", "yes" if amq <= 48 else "NO"))

header = ("row", "Quillane", "floor", "ratio", "target", "met?")
widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
for r in [header, tuple("-" * w for w in widths)] + rows:
    print(" | ".join(c.ljust(w) for c, w in zip(r, widths)))
for n in notes:
    print(f"note: {n}")
