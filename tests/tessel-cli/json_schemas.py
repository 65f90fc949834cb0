#!/usr/bin/env python3
"""tessel-cli's --json documents against the schemas the README gives (and compare's words).

Each case runs tessel-cli with --json and checks that standard output is one JSON document that
its command's schema accepts, and that the document's exit_status is the program's own.
update, read and verify run against bootsim; 16 updates at once append 16 whole lines to one
audit log, whose digests are those of the images sent.
Usage: json_schemas.py TESSEL_CLI SCHEMA_DIR GOLDEN_DIR BOOTSIM
Exit status 77 (skipped) where Debian's python3-jsonschema is missing.
"""
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile

try:
    import jsonschema
    import referencing
except ImportError:
    referencing = None
    try:
        import jsonschema
    except ImportError:
        print("skipped: no jsonschema module (scripts/setup installs python3-jsonschema)")
        sys.exit(77)

CLI, SCHEMAS, GOLDEN, BOOTSIM = (pathlib.Path(a) for a in sys.argv[1:5])
failures = []


def validator(schema_name):
    schema = json.loads((SCHEMAS / schema_name).read_text())
    others = {p.name: json.loads(p.read_text()) for p in SCHEMAS.glob("*.schema.json")}
    if referencing is not None:
        registry = referencing.Registry().with_resources(
            (name, referencing.Resource.from_contents(s)) for name, s in others.items())
        return jsonschema.Draft202012Validator(schema, registry=registry)
    resolver = jsonschema.RefResolver(SCHEMAS.resolve().as_uri() + "/", schema, store={
        SCHEMAS.resolve().as_uri() + "/" + name: s for name, s in others.items()})
    return jsonschema.Draft202012Validator(schema, resolver=resolver)


def run_json(command, args, expected_status):
    """Runs `tessel-cli command args --json`; the document, after checking it."""
    argv = [str(CLI), command, *map(str, args), "--json"]
    return check_document(command, argv, subprocess.run(argv, capture_output=True, text=True,
                                                        timeout=120), expected_status)


def check_document(command, argv, done, expected_status):
    where = " ".join(argv)
    lines = done.stdout.splitlines()
    if done.returncode != expected_status:
        failures.append(f"{where}: exit status {done.returncode}, expected {expected_status}; "
                        f"stderr: {done.stderr}")
    if len(lines) != 1:
        failures.append(f"{where}: {len(lines)} lines on standard output, expected one")
        return None
    try:
        document = json.loads(lines[0])
    except json.JSONDecodeError as e:
        failures.append(f"{where}: no JSON: {e}: {lines[0]}")
        return None
    for error in validator(f"{command}.schema.json").iter_errors(document):
        failures.append(f"{where}: {error.json_path}: {error.message}")
    if document.get("exit_status") != done.returncode or document.get("command") != command:
        failures.append(f"{where}: the document names {document.get('command')} with exit status "
                        f"{document.get('exit_status')}, the program ended with {done.returncode}")
    return document


def expect(condition, what):
    if not condition:
        failures.append(what)


def configuration(root, name, ip_last=None, drop_last_read_row=False):
    folder = root / name
    folder.mkdir()
    pargen = (GOLDEN / "ParGen.xml").read_text(encoding="utf-8")
    if ip_last is not None:
        pargen = pargen.replace("<TCP_IP_4>010</TCP_IP_4>", f"<TCP_IP_4>{ip_last}</TCP_IP_4>")
    (folder / "ParGen.xml").write_text(pargen, encoding="utf-8")
    sdo = (GOLDEN / "sdo.xml").read_text(encoding="utf-8")
    if drop_last_read_row:
        start = sdo.index("<row", sdo.index("Zeile 1") - 80)
        sdo = sdo[:start] + sdo[sdo.index("/>", start) + 2:]
    (folder / "sdo.xml").write_text(sdo, encoding="utf-8")
    return folder


def sha256(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def device_operations(root, plant, log):
    """update (16 at once), verify and read against bootsim, each with --json, into one log."""
    firmware = root / "firmware.sim"
    firmware.write_bytes(bytes(range(256)) * 8)
    bank = subprocess.run([str(CLI), "bank", str(plant), "--no-check"], capture_output=True,
                          text=True, timeout=120)
    expect(bank.returncode == 0, f"bank: {bank.stderr}")
    devices = []
    try:
        for n in range(16):
            device = subprocess.Popen([str(BOOTSIM), "--dump", str(root / f"dump{n}")],
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            devices.append((device, device.stdout.readline().strip()))
        common = ["--firmware", firmware, "--no-check", "--audit-log", log, "--json"]
        updates = []
        for _, port in devices:
            argv = [str(CLI), "update", port, str(plant), *map(str, common)]
            updates.append((argv, subprocess.Popen(argv, stdout=subprocess.PIPE,
                                                   stderr=subprocess.PIPE, text=True)))
        for argv, update in updates:
            out, err = update.communicate(timeout=300)
            done = subprocess.CompletedProcess(argv, update.returncode, out, err)
            document = check_document("update", argv, done, 0)
            expect(document and document["result"] == "verified" and document["audit"]["written"],
                   f"update: {document}")
        lines = log.read_text().splitlines()
        expect(len(lines) == 16, f"{len(lines)} lines in the log after 16 updates")
        record_schema = validator("audit-record.schema.json")
        for line in lines:
            record = json.loads(line)  # a torn line fails here
            for error in record_schema.iter_errors(record):
                failures.append(f"audit line {line}: {error.message}")
            expect(record["image"]["sha256"] == sha256(plant / "bin" / "bank.bin")
                   and record["firmware"]["sha256"] == sha256(firmware)
                   and record["operation"] == "update" and record["exit_status"] == 0,
                   f"audit line: {line}")
        port = devices[0][1]
        run_json("verify", [port, plant, "--firmware", firmware, "--audit-log", log], 0)
        run_json("read", [port, root / "recovered", "--audit-log", log], 0)
        document = run_json("update", [port, root / "missing", "--audit-log", log], 1)
        expect(document and document["result"] == "refused" and document["error"],
               f"update of a missing folder: {document}")
        # A pinned firmware: its digest in the record; another digest refused before the port
        # is opened (a port that does not exist would give 5); a pin that is no digest.
        pinned = ["--firmware", firmware, "--no-check", "--audit-log", log]
        document = run_json("update", [devices[1][1], plant, *pinned,
                                       "--firmware-sha256", sha256(firmware).upper()], 0)
        expect(document and document["firmware"]["pinned_sha256"] == sha256(firmware),
               f"pinned update: {document}")
        document = run_json("update", [root / "no-such-port", plant, *pinned,
                                       "--firmware-sha256", "0" * 64], 1)
        expect(document and "not the pinned " + "0" * 64 in document["reason"],
               f"update with another pin: {document}")
        run_json("update", [devices[1][1], plant, *pinned, "--firmware-sha256", "abc"], 2)
        document = run_json("log", ["--audit-log", log, "--port", port], 0)
        expect(document and [r["operation"] for r in document["records"]] ==
               ["update", "verify", "read", "update"], f"log of one port: {document}")
    finally:
        for device, _ in devices:
            device.terminate()
            device.wait(timeout=30)


def main():
    with tempfile.TemporaryDirectory(prefix="tessel-json-") as tmp:
        root = pathlib.Path(tmp)
        plant = configuration(root, "plant")
        moved = configuration(root, "moved", ip_last="11", drop_last_read_row=True)
        erased = root / "erased.bin"
        erased.write_bytes(b"\xff" * 64)

        # The golden folder holds errors and warnings on purpose.
        document = run_json("check", [plant], 1)
        expect(document and document["errors"] > 0 and document["warnings"] > 0,
               f"check of the golden folder: {document}")
        run_json("check", [root / "missing"], 1)
        run_json("check", [plant, plant], 2)

        for generation in (0, 1):
            document = run_json("decode", [GOLDEN / f"bank-generation-{generation}.bin"], 0)
            expect(document and document["generation"] == generation, f"decode: {document}")
        run_json("decode", [erased], 6)

        document = run_json("compare", [plant, plant], 0)
        expect(document and document["same"], f"compare of a folder with itself: {document}")
        document = run_json("compare", [plant, moved], 7)
        expect(document and [s["setting"] for s in document["settings"]] == ["ip_address"]
               and [r["change"] for r in document["rows"]] == ["removed"],
               f"compare of two folders: {document}")
        # Without --json the same differences in words, and the same exit status.
        text = subprocess.run([str(CLI), "compare", str(plant), str(moved)], capture_output=True,
                              text=True, timeout=120)
        expect(text.returncode == 7 and
               f"IP ADDRESS: 192.168.1.10 in {plant}, 192.168.1.11 in {moved}\n" in text.stdout and
               text.stdout.endswith(f"{plant} and {moved} differ\n") and
               # the removed row's mnemonic holds a line break and a tab, kept on its line
               '"Zeile 1\\r\\nZeile 2\\tEnde"' in text.stdout and len(text.stdout.splitlines()) == 3,
               f"compare in words: {text.returncode} {text.stdout}")
        run_json("compare", [plant, GOLDEN / "bank-generation-1.bin"], 0)
        run_json("compare", [GOLDEN / "bank-generation-1.bin", moved], 7)
        run_json("compare", [plant, erased], 6)

        log = root / "audit.jsonl"
        document = run_json("log", ["--audit-log", log], 0)
        expect(document and document["missing"] and document["records"] == [], f"log: {document}")
        log.write_text("no record\n")
        document = run_json("log", ["--audit-log", log], 0)
        expect(document and document["problems"][0]["line"] == 1, f"log: {document}")
        run_json("log", ["--since", "yesterday", "--audit-log", log], 2)

        device_operations(root, plant, root / "devices.jsonl")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


sys.exit(main())
