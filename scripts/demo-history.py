#!/usr/bin/env python3
# Fills a history database that the program has made (its schema is there)
# with a few hundred made-up runs of two stations over the last 20 hours, for
# the screenshots of the history window (scripts/screenshots.sh):
#   scripts/demo-history.py FILE.sqlite
import json, random, sqlite3, sys
from datetime import datetime, timedelta, timezone
db = sys.argv[1]
random.seed(4824)
con = sqlite3.connect(db)
now = datetime.now(timezone.utc)
hour0 = now.replace(minute=0, second=0, microsecond=0) - timedelta(hours=19)
words = json.dumps([0] * 16)
conf = json.dumps({"scaleIn1": 4, "scaleOut1": 0, "scaleIn2": 20, "scaleOut2": 1000, "limitOn": 800,
                   "limitOff": 750, "decimalPointCode": 1, "limitMode": "above", "polarity": "bipolar",
                   "fields": {"scaleIn1": "    4", "scaleOut1": "    0", "scaleIn2": "   20",
                              "scaleOut2": " 1000", "limitOn": "  800", "limitOff": "  750"}})
def t(d): return d.strftime("%Y-%m-%dT%H:%M:%S.") + "%03dZ" % (d.microsecond // 1000)
causes = [("transfer_failed", "transfer_failed", 10), ("differences", "read_back_differs", 5),
          ("cancelled", "wizard_closed_in_write", 2), ("interrupted", "interrupted", 1)]
serial = 1000
retest = []
rows = 0
for station, ports, rate, badness in (("linie-1", ["/dev/ttyUSB0", "/dev/ttyUSB1"], 13, 1.0),
                                      ("linie-2", ["/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2"], 10, 1.8)):
    for h in range(20):
        if h in (5, 6, 7) or (station == "linie-2" and h == 13):
            continue  # between the shifts, and a break
        n = rate + random.randint(-3, 3) if h < 19 else int(rate * now.minute / 60)
        for i in range(n):
            started = hour0 + timedelta(hours=h, seconds=int(3600 * i / max(n, 1)) + random.randint(0, 40))
            if started > now:
                break
            if retest and random.random() < 0.3:
                unit, attempt = retest.pop(0)
            else:
                serial += 1
                unit, attempt = "SN-2026-%05d" % serial, 1
            result, code = "ok", "run_succeeded"
            r = random.random() * 100
            acc = 0
            for res, c, pct in causes:
                acc += pct * badness / 1.3
                if r < acc:
                    result, code = res, c
                    break
            if result not in ("ok", "interrupted") and attempt == 1:
                retest.append((unit, 2))
            state = "interrupted" if result == "interrupted" else "complete"
            con.execute("INSERT INTO runs (started, ended, state, station, process_id, operator, unit, tool_version,"
                        " port, device, command, settings_file, configuration, words_before, words_written,"
                        " words_read_back, write_broken, result, message, message_code, message_args, attempt,"
                        " work_order) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                        (t(started), t(started + timedelta(seconds=38)), state, station, 4242,
                         "erika" if station == "linie-1" else "jonas", unit, "0.4", ports[i % len(ports)],
                         ports[i % len(ports)], "station", "/srv/qmz/4-20mA.txt", conf, words, words,
                         words if result == "ok" else None, 1 if code == "transfer_failed" else 0, result, None,
                         code, "[]", attempt, "FA-2026-117"))
            rows += 1
con.commit()
print(rows, "runs")
