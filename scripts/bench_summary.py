#!/usr/bin/env python3
"""Prints the medians over the runs of each benchmark row in a folder of
JSON results (written by scripts/bench-two-cores.sh, one file a run), one
line a row: wall and CPU time in ms and the counters the README's table
reads."""
import json
import pathlib
import statistics
import sys

SHOWN = ("worst_wall", "worst_cpu", "worst_faults", "ui_ms", "ui_max_ms", "turn_max_ms", "edit_turn_ms",
         "rebuild_turn_ms", "later_turn_ms", "paint_ms", "wrong_px", "before_MB", "peak_MB")


def main(folder: str) -> None:
    rows: dict[str, list[dict]] = {}
    for path in sorted(pathlib.Path(folder).glob("*.json")):
        for row in json.loads(path.read_text()).get("benchmarks", []):
            if row.get("run_type") == "iteration" and "error_occurred" not in row:
                rows.setdefault(row["run_name"], []).append(row)
    for name, runs in rows.items():
        median = lambda key: statistics.median(run[key] for run in runs)  # noqa: E731
        parts = [f"wall {median('real_time'):.1f}", f"cpu {median('cpu_time'):.1f}"]
        parts += [f"{key} {median(key):.1f}" for key in SHOWN if key in runs[0]]
        print(f"{name} ({runs[0].get('label', '')}, {len(runs)} runs): " + ", ".join(parts))


if __name__ == "__main__":
    main(sys.argv[1])
