#!/usr/bin/env python3
"""The tables of scripts/ci-time.sh: build and test minutes, the build's steps by kind and its
slowest steps (from .ninja_log), and the slowest test cases (from ctest's cost data)."""
import collections
import os
import re
import subprocess
import sys


def steps(build):
    """Each output's last build step as (seconds, output); a step with several outputs counts once."""
    last = {}
    with open(os.path.join(build, ".ninja_log")) as log:
        for line in log:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 5:
                continue
            start, end, _, output, command_hash = fields[:5]
            last[command_hash] = ((int(end) - int(start)) / 1000.0, output)
    return list(last.values())


def kind(output):
    if output.endswith(".gch") or output.endswith(".pch"):
        return "precompiled headers"
    if output.endswith(".o"):
        if "autogen" in output:
            return "compile: moc/rcc"
        if re.search(r"CMakeFiles/(test_|vf_testsupport|fuzz_|replay_)", output) or "/tests/" in output:
            return "compile: tests"
        return "compile: product and tools"
    if output.endswith(".a"):
        return "archive"
    if "autogen" in output or output.endswith("_autogen") or "timestamp" in output:
        return "moc/rcc generation"
    if "/" not in output or output.startswith("bin/") or output.startswith("tests/"):
        return "link"
    return "other"


def main():
    build, out, cores, jobs = sys.argv[1:5]
    times = {}
    for phase in ("build", "test"):
        with open(os.path.join(out, phase + ".time")) as t:
            wall, user, system = (float(v) for v in t.read().split()[-3:])
        times[phase] = (wall, user + system)
    print(f"cold .ci/run on cores {cores} with {jobs} jobs, compiler cache off")
    for label, index in (("wall", 0), ("processor", 1)):
        b, t = times["build"][index], times["test"][index]
        print(f"  {label:9} build {b / 60:5.1f} min, tests {t / 60:5.1f} min, total {(b + t) / 60:5.1f} min")

    all_steps = steps(build)
    by_kind = collections.defaultdict(lambda: [0, 0.0])
    for seconds, output in all_steps:
        entry = by_kind[kind(output)]
        entry[0] += 1
        entry[1] += seconds
    total = sum(s for s, _ in all_steps)
    print(f"\nbuild: {len(all_steps)} steps, {total / 60:.1f} processor-minutes of steps")
    for name, (count, seconds) in sorted(by_kind.items(), key=lambda kv: -kv[1][1]):
        print(f"  {name:28} {count:5} steps {seconds / 60:7.1f} min")
    print("\nslowest build steps (s):")
    for seconds, output in sorted(all_steps, reverse=True)[:25]:
        print(f"  {seconds:7.1f}  {output}")

    cost = os.path.join(build, "Testing", "Temporary", "CTestCostData.txt")
    if os.path.exists(cost):
        cases = []
        with open(cost) as data:
            for line in data:
                if line.startswith("---"):
                    break
                parts = line.split()
                if len(parts) >= 3:
                    cases.append((float(parts[-1]), " ".join(parts[:-2])))
        serial = sum(s for s, _ in cases)
        print(f"\ntests: {len(cases)} cases, {serial / 60:.1f} minutes serial")
        print("slowest test cases (s):")
        for seconds, name in sorted(cases, reverse=True)[:25]:
            print(f"  {seconds:7.1f}  {name}")

    # The list of cases, for comparing two runs: names may move between programs, never vanish.
    listing = subprocess.run(["ctest", "-N"], cwd=build, capture_output=True, text=True).stdout
    cases_file = os.path.join(out, "cases.txt")
    with open(cases_file, "w") as f:
        for line in listing.splitlines():
            m = re.match(r"\s*Test\s+#\d+: (\S+)", line)
            if m:
                f.write(m.group(1) + "\n")
    print(f"\nthe list of ctest cases: {cases_file}")

    stats = os.path.join(out, "build.log")
    if os.path.exists(stats):
        with open(stats) as log:
            lines = log.read().splitlines()
        heads = [i for i, l in enumerate(lines) if l.startswith("metric")]
        if heads:
            print("\nninja -d stats:")
            for line in lines[heads[-1]:]:
                if not line.strip():
                    break
                print("  " + line)


if __name__ == "__main__":
    main()
