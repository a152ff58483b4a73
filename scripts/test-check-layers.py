#!/usr/bin/env python3
"""Plants faults into a copy of src/ and shows that check-layers.py names each one.

Usage: test-check-layers.py SRC
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).with_name("check-layers.py")

# What is planted where, and the line the check must print for it.
CASES = [
    ("office header in platform", "platform/Clock.cpp", '#include "DocxDocument.h"\n',
     'platform/Clock.cpp: DocxDocument.h belongs to office, which platform may not use'),
    ("widget header in the letter run", "run/clsRunDriver.cpp", "#include <QDialog>\n",
     "run/clsRunDriver.cpp: QDialog is a widget header; widgets live in ui/"),
    ("administration header in the data center", "datacenter/uDCJob.cpp", '#include "uMaintenance.h"\n',
     "datacenter/uDCJob.cpp: uMaintenance.h belongs to admin, which datacenter may not use"),
    ("exchange header in the model", "model/clsAktionen.cpp", '#include "clsArchiv.h"\n',
     "model/clsAktionen.cpp: clsArchiv.h belongs to exchange, which model may not use"),
    ("link the table does not give", "platform/CMakeLists.txt", "target_link_libraries(kelmirad_platform PRIVATE kelmirad_office)\n",
     "library platform links office, which the table does not give it"),
    ("widgets linked below ui", "run/CMakeLists.txt", "target_link_libraries(kelmirad_run PRIVATE Qt6::Widgets)\n",
     "library run links Qt6::Widgets; only ui/ may"),
    ("header needing a private link", "exchange/uArchivCommands.h", '#include "uRunDialogs.h"\n',
     "a header of exchange includes one of run: link it PUBLIC"),
]


def run_check(src):
    done = subprocess.run([sys.executable, str(CHECK), str(src)], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def main():
    original = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src").resolve()
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "src"
        shutil.copytree(original, src, ignore=shutil.ignore_patterns("*.md", "*.png", "*.py", "*.qrc"))
        code, output = run_check(src)
        if code != 0:
            failures.append(f"the unchanged copy fails:\n{output}")
        for title, where, line, expected in CASES:
            target = src / where
            kept = target.read_text(encoding="utf-8")
            target.write_text(line + kept if target.suffix != ".txt" else kept + line, encoding="utf-8")
            code, output = run_check(src)
            target.write_text(kept, encoding="utf-8")
            if code != 1 or expected not in output.splitlines():
                failures.append(f"{title}: expected exit 1 and the line\n  {expected}\ngot exit {code}:\n{output}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
