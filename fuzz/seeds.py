"""Writes the fuzzer's seeds: every statement of the public Oracle corpus and of the module's statement
headers, one file each, into the folder given."""
import json, pathlib, re, sys

root = pathlib.Path(__file__).resolve().parent.parent
out = pathlib.Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
texts = json.loads((root / "tests/database/corpus/oracle-statements.json").read_text())
for header in sorted((root / "operations/include/operations/sql").glob("*.hpp")):
    source = header.read_text()
    texts += re.findall(r'R"sql\((.*?)\)sql"', source, re.S)
    for pieces in re.findall(r'=\s*((?:\s*"(?:[^"\\]|\\.)*")+);', source):
        texts.append("".join(re.findall(r'"((?:[^"\\]|\\.)*)"', pieces)).encode().decode("unicode_escape"))
for i, text in enumerate(texts):
    (out / f"seed-{i:04d}.sql").write_text(text, encoding="utf-8")
print(f"{len(texts)} seeds")
