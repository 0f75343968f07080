<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="de_DE">
<context>
    <name>Application</name>
    <message>
        <source>&amp;Adapter zuordnen...</source>
        <translation>&amp;Assign adapters...</translation>
    </message>
    <message>
        <source>Der Lauf wird nicht gestartet, denn er kann nicht in den Verlauf eingetragen werden; das Gerät bleibt unberührt.

%1

Bitte die Verbindung zur Datenbank prüfen oder unter „Verlauf › Verlauf anzeigen...“ eine andere Datenbank wählen.</source>
        <translation>The run is not started because it cannot be entered in the history; the unit stays untouched.

%1

Please check the connection to the database or choose another database under “History › Show history...”.</translation>
    </message>
    <message>
        <source>&amp;Gerätekennung und Bearbeiter...</source>
        <translation>&amp;Unit identity and operator...</translation>
    </message>
    <message>
        <source>&amp;Verlauf anzeigen...</source>
        <translation>&amp;Show history...</translation>
    </message>
    <message>
        <source>Station &amp;öffnen...</source>
        <translation>&amp;Open station...</translation>
    </message>
    <message>
        <source>&amp;Verlauf</source>
        <translation>His&amp;tory</translation>
    </message>
    <message>
        <source>&amp;Station</source>
        <translation>&amp;Station</translation>
    </message>
    <message>
        <source>Hand&amp;buch...</source>
        <translation>&amp;Manual...</translation>
    </message>
    <message>
        <source>Gerät &amp;vergleichen...</source>
        <translation>Compare u&amp;nit...</translation>
    </message>
    <message>
        <source>&amp;Bericht</source>
        <translation>&amp;Report</translation>
    </message>
    <message>
        <source>&amp;Kennlinie...</source>
        <translation>Characteristic &amp;curve...</translation>
    </message>
    <message>
        <source>Bericht &amp;drucken...</source>
        <translation>Print &amp;report...</translation>
    </message>
    <message>
        <source>Bericht als &amp;PDF speichern...</source>
        <translation>Save report as &amp;PDF...</translation>
    </message>
    <message>
        <source>Programmfenster</source>
        <translation>program window</translation>
    </message>
    <message>
        <source>Programmfenster, Einstellung %1</source>
        <translation>program window, settings %1</translation>
    </message>
    <message>
        <source>wie „Parameter neu programmieren“ sie sendet</source>
        <translation>as “Program parameters anew” sends them</translation>
    </message>
    <message>
        <source>Schaltpunkte nicht programmierbar</source>
        <translation>switching points cannot be programmed</translation>
    </message>
    <message>
        <source>Gerätebericht QMZ 48x24</source>
        <translation>Unit report QMZ 48x24</translation>
    </message>
    <message>
        <source>Bericht drucken</source>
        <translation>Print report</translation>
    </message>
    <message>
        <source>Der Bericht kann nicht gedruckt werden.</source>
        <translation>The report cannot be printed.</translation>
    </message>
    <message>
        <source>Bericht als PDF speichern</source>
        <translation>Save report as PDF</translation>
    </message>
    <message>
        <source>PDF-Dateien (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
    <message>
        <source>&amp;Etikett des Laufs drucken...</source>
        <translation>Print &amp;label of the run...</translation>
    </message>
    <message>
        <source>Etikett des Laufs als PDF &amp;speichern...</source>
        <translation>&amp;Save label of the run as PDF...</translation>
    </message>
    <message>
        <source>Etikettengröße</source>
        <translation>Label size</translation>
    </message>
    <message>
        <source>Breite x Höhe in mm (zum Beispiel 50x25):</source>
        <translation>Width x height in mm (for example 50x25):</translation>
    </message>
    <message>
        <source>„%1“ ist keine Etikettengröße: Breite x Höhe in mm, je Seite %2 bis %3.</source>
        <translation>“%1” is no label size: width x height in mm, %2 to %3 a side.</translation>
    </message>
    <message>
        <source>Der Eintrag %1 des Laufs kann nicht gelesen werden: %2</source>
        <translation>The run’s entry %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>Etiketten&amp;größe...</source>
        <translation>Label si&amp;ze...</translation>
    </message>
</context>
<context>
    <name>CharacteristicCurve</name>
    <message>
        <source>keine Berechnung möglich</source>
        <translation>no calculation possible</translation>
    </message>
    <message>
        <source>Kontakt geschlossen</source>
        <translation>contact closed</translation>
    </message>
    <message>
        <source>Kontakt offen</source>
        <translation>contact open</translation>
    </message>
    <message>
        <source>Eingangssignal</source>
        <translation>Input signal</translation>
    </message>
    <message>
        <source>Eingangssignal [%1]</source>
        <translation>Input signal [%1]</translation>
    </message>
    <message>
        <source>Anzeige</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>EIN %1</source>
        <translation>ON %1</translation>
    </message>
    <message>
        <source>AUS %1</source>
        <translation>OFF %1</translation>
    </message>
    <message>
        <source>Grenzkontakt deaktiviert</source>
        <translation>limit contact deactivated</translation>
    </message>
    <message>
        <source>Anzeigegrenze %1</source>
        <translation>display limit %1</translation>
    </message>
    <message>
        <source>unter %1 ohne Minuszeichen</source>
        <translation>below %1 without minus sign</translation>
    </message>
    <message>
        <source>Polarität +: negative Werte als 0</source>
        <translation>polarity +: negative values as 0</translation>
    </message>
    <message>
        <source>Test: %1 → %2</source>
        <translation>Test: %1 → %2</translation>
    </message>
    <message>
        <source>P1</source>
        <translation>P1</translation>
    </message>
    <message>
        <source>P2</source>
        <translation>P2</translation>
    </message>
</context>
<context>
    <name>CliGang</name>
    <message>
        <source>1 Gerät</source>
        <translation>1 unit</translation>
    </message>
    <message>
        <source>%1 Geräte</source>
        <translation>%1 units</translation>
    </message>
    <message>
        <source>beginnt</source>
        <translation>starting</translation>
    </message>
    <message>
        <source>liest</source>
        <translation>reading</translation>
    </message>
    <message>
        <source>wartet auf das Schreiben</source>
        <translation>waiting to write</translation>
    </message>
    <message>
        <source>schreibt</source>
        <translation>writing</translation>
    </message>
    <message>
        <source>wartet auf den Anzeigewert</source>
        <translation>waiting for the displayed value</translation>
    </message>
    <message>
        <source>Neustart des Geräts</source>
        <translation>restarting the unit</translation>
    </message>
    <message>
        <source>liest zurück</source>
        <translation>reading back</translation>
    </message>
    <message>
        <source>fertig</source>
        <translation>done</translation>
    </message>
    <message>
        <source>fehlgeschlagen</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>beendet</source>
        <translation>ended</translation>
    </message>
    <message>
        <source>wartet auf ein Gerät</source>
        <translation>waiting for a unit</translation>
    </message>
    <message>
        <source>fertig, bitte Gerät abnehmen</source>
        <translation>done, please remove the unit</translation>
    </message>
    <message>
        <source>angehalten</source>
        <translation>stopped</translation>
    </message>
    <message>
        <source>  (%1: %2 ok, %3 Fehler)</source>
        <translation>  (%1: %2 ok, %3 failed)</translation>
    </message>
    <message>
        <source>%1 von %2 Geräten erfolgreich
</source>
        <translation>%1 of %2 units succeeded
</translation>
    </message>
    <message>
        <source>%1 ist nicht programmierbar: %2</source>
        <translation>%1 cannot be programmed: %2</translation>
    </message>
    <message>
        <source>Bitte die Datei im Programmfenster laden, korrigieren und speichern; die Station wurde nicht gestartet.</source>
        <translation>Please load the file in the program window, correct it and save it; the station was not started.</translation>
    </message>
    <message>
        <source>Station mit %1 Schnittstellen: Geräte aufstecken; Strg+C beendet.
</source>
        <translation>Station with %1 ports: put units on; Ctrl+C ends.
</translation>
    </message>
    <message>
        <source>Station beendet: %1
</source>
        <translation>Station ended: %1
</translation>
    </message>
    <message>
        <source>  %1: %2, %3 erfolgreich, %4 fehlgeschlagen
</source>
        <translation>  %1: %2, %3 succeeded, %4 failed
</translation>
    </message>
    <message>
        <source>unterbrochen</source>
        <translation>interrupted</translation>
    </message>
    <message>
        <source>Seriennummer scannen</source>
        <translation>Scan the serial</translation>
    </message>
    <message>
        <source> – Gerät abnehmen</source>
        <translation> – remove the unit</translation>
    </message>
    <message>
        <source>Die Seriennummern aus %1 können nicht gelesen werden: %2</source>
        <translation>The serials from %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>Verlaufsdatenbank erreichbar – alle Datensätze eingetragen</source>
        <translation>History database reachable – all records entered</translation>
    </message>
    <message>
        <source>Gerät möglicherweise unvollständig programmiert – prüfen</source>
        <translation>Unit possibly not completely programmed – check it</translation>
    </message>
</context>
<context>
    <name>CliHistory</name>
    <message>
        <source>1 Eintrag
</source>
        <translation>1 entry
</translation>
    </message>
    <message>
        <source>%1 Einträge
</source>
        <translation>%1 entries
</translation>
    </message>
    <message>
        <source>Bitte Verbindung und Zugang zur Datenbank prüfen (--db, QMZ4824_DB).</source>
        <translation>Please check the connection and access to the database (--db, QMZ4824_DB).</translation>
    </message>
    <message>
        <source>Nr.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Beginn</source>
        <translation>Started</translation>
    </message>
    <message>
        <source>Zustand</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Ergebnis</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Befehl</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>Gerät</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>Bearbeiter</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Schnittstelle</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>wartet</source>
        <translation>waiting</translation>
    </message>
    <message>
        <source>%1 Datensätze dieses Rechners warten noch auf die Verlaufsdatenbank.
</source>
        <translation>%1 records of this computer are still waiting for the history database.
</translation>
    </message>
    <message>
        <source>%1 Datensätze dieses Rechners warten noch auf die Verlaufsdatenbank und sind hier nicht enthalten.
</source>
        <translation>%1 records of this computer are still waiting for the history database and are not included here.
</translation>
    </message>
</context>
<context>
    <name>CliOptions</name>
    <message>
        <source>„%1“</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>kein Befehl angegeben</source>
        <translation>no command given</translation>
    </message>
    <message>
        <source>unbekannter Befehl %1</source>
        <translation>unknown command %1</translation>
    </message>
    <message>
        <source>unbekannte Option %1</source>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>%1 gibt es bei „%2“ nicht</source>
        <translation>%1 does not exist for “%2”</translation>
    </message>
    <message>
        <source>%1 ist mehrfach angegeben</source>
        <translation>%1 is given more than once</translation>
    </message>
    <message>
        <source>zu %1 fehlt der Wert</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>%1 nimmt keinen Wert</source>
        <translation>%1 takes no value</translation>
    </message>
    <message>
        <source>%1 ist keine Schnittstelle (--port P oder --port P=GERÄT)</source>
        <translation>%1 is not a port (--port P or --port P=UNIT)</translation>
    </message>
    <message>
        <source>%1 ist mehrfach angegeben (--port)</source>
        <translation>%1 is given more than once (--port)</translation>
    </message>
    <message>
        <source>%1 ist kein Anzeigewert (%2)</source>
        <translation>%1 is not a displayed value (%2)</translation>
    </message>
    <message>
        <source>%1 ist keine Zeilennummer (--entry)</source>
        <translation>%1 is not a line number (--entry)</translation>
    </message>
    <message>
        <source>%1 ist keine Eintragsnummer (--record)</source>
        <translation>%1 is not an entry number (--record)</translation>
    </message>
    <message>
        <source>%1 ist keine Anzahl (--limit)</source>
        <translation>%1 is not a count (--limit)</translation>
    </message>
    <message>
        <source>„calibrate“ gleicht ein Gerät zur Zeit ab: bitte nur ein --port</source>
        <translation>“calibrate” adjusts one unit at a time: please give only one --port</translation>
    </message>
    <message>
        <source>--unit gilt für eine Schnittstelle; bei mehreren: --port P=GERÄT</source>
        <translation>--unit applies to one port; with several: --port P=UNIT</translation>
    </message>
    <message>
        <source>--events und --json schließen sich aus</source>
        <translation>--events and --json exclude each other</translation>
    </message>
    <message>
        <source>--no-record und --db schließen sich aus</source>
        <translation>--no-record and --db exclude each other</translation>
    </message>
    <message>
        <source>--json und --csv schließen sich aus</source>
        <translation>--json and --csv exclude each other</translation>
    </message>
    <message>
        <source>„restore“ braucht genau eines von --words DATEI, --from-log PROTOKOLL und --record NR</source>
        <translation>“restore” needs exactly one of --words FILE, --from-log LOG and --record NO</translation>
    </message>
    <message>
        <source>--entry gibt es nur mit --from-log</source>
        <translation>--entry exists only with --from-log</translation>
    </message>
    <message>
        <source>zu viele Argumente für „%1“: %2</source>
        <translation>too many arguments for “%1”: %2</translation>
    </message>
    <message>
        <source>„%1“ braucht eine Einstellungsdatei (F.dig)</source>
        <translation>“%1” needs a settings file (F.dig)</translation>
    </message>
    <message>
        <source>„%1“ braucht --port (COM1, COM2, einen Gerätepfad oder sim)</source>
        <translation>“%1” needs --port (COM1, COM2, a device path or sim)</translation>
    </message>
    <message>
        <source>--verbose und --quiet schließen sich aus</source>
        <translation>--verbose and --quiet exclude each other</translation>
    </message>
    <message>
        <source>--out - und --words-out - schließen sich aus (nur eine Datei auf der Standardausgabe)</source>
        <translation>--out - and --words-out - exclude each other (only one file on standard output)</translation>
    </message>
    <message>
        <source>--json und eine Datei auf der Standardausgabe (-) schließen sich aus</source>
        <translation>--json and a file on standard output (-) exclude each other</translation>
    </message>
    <message>
        <source>eine Datei auf der Standardausgabe (-) gibt es nur mit einer Schnittstelle</source>
        <translation>a file on standard output (-) exists only with one port</translation>
    </message>
    <message>
        <source>--port auto gibt es nur allein</source>
        <translation>--port auto exists only on its own</translation>
    </message>
    <message>
        <source>Aufruf: qmz4824 [Option]
       qmz4824 BEFEHL [Optionen]
</source>
        <translation>Usage: qmz4824 [OPTION]
       qmz4824 COMMAND [OPTIONS]
</translation>
    </message>
    <message>
        <source>       qmz4824 [--desktop] [DATEI.dig]
</source>
        <translation>       qmz4824 [--desktop] [FILE.dig]
</translation>
    </message>
    <message>
        <source>
Konfiguriert, programmiert und kalibriert das QMZ digitale Messgerät 48x24.
Ohne Argumente öffnet sich das Programmfenster. Die Befehle laufen ohne
Bildschirm und enden mit einem Rückgabewert.

Befehle:
  ports [--json]
      die seriellen Schnittstellen dieses Rechners auflisten (öffnet keine)
  read --port P [--base F.dig] [--out F.dig] [--words-out DATEI] [--json]
      die 16 Parameterwörter des Geräts lesen und entschlüsseln; schreibt
      nichts ins Gerät. --out schreibt die ausgelesene Einstellung als
      Einstellungsdatei; Gerätetyp, Schnittstelle und Schalter kommen aus
      --base, sonst aus den Vorgabewerten des ersten Programmstarts.
      --words-out sichert die 16 Wörter mit Zeit und Schnittstelle (JSON).
</source>
        <translation>
Configures, programs and calibrates the QMZ digital meter 48x24.
Without arguments the program window opens. The commands run without
a display and end with an exit code.

Commands:
  ports [--json]
      list this computer&apos;s serial ports (opens none)
  read --port P [--base F.dig] [--out F.dig] [--words-out FILE] [--json]
      read and decode the unit&apos;s 16 parameter words; writes nothing to
      the unit. --out writes the settings read as a settings file;
      device type, port and switches come from --base, otherwise from
      the defaults of the program&apos;s first start.
      --words-out saves the 16 words with time and port (JSON).
</translation>
    </message>
    <message>
        <source>      --out - und --words-out - schreiben auf die Standardausgabe.
</source>
        <translation>      --out - and --words-out - write to standard output.
</translation>
    </message>
    <message>
        <source>  --port auto       der eine USB-Seriell-Adapter, den der Benutzer öffnen darf
                    (wird auf der Standardfehlerausgabe genannt); sonst werden
                    die Adapter aufgelistet, Rückgabewert 1. Eingebaute
                    Schnittstellen (ttyS) werden nie gewählt.
  -v, --verbose     jede Phase des Laufs mit ihrer Zeit auf der
                    Standardfehlerausgabe
  -q, --quiet       nur Fehler ausgeben
  --no-progress     keine Fortschrittszeile (sonst im Terminal für jeden
                    Schritt, der länger als eine Sekunde dauert)
  --desktop         (Fenster) im Datenordner des Benutzers arbeiten, wie aus
                    dem Startmenü gestartet
  -                 als Datei: die Standardausgabe
</source>
        <translation>  --port auto       the one USB serial adapter the user may open (named on
                    standard error); otherwise the adapters are listed and
                    the exit code is 1. Built-in ports (ttyS) are never
                    chosen.
  -v, --verbose     every phase of the run with its time on standard error
  -q, --quiet       print errors only
  --no-progress     no progress line (otherwise on a terminal for every
                    step that takes longer than a second)
  --desktop         (window) work in the user&apos;s data folder, as when
                    started from the desktop menu
  -                 as a file: standard output
</translation>
    </message>
    <message>
        <source>  -h, --help        diese Hilfe anzeigen und beenden
      --version     Programmname und Version anzeigen und beenden
</source>
        <translation>  -h, --help        show this help and exit
      --version     show program name and version and exit
</translation>
    </message>
    <message>
        <source>
Abbruch:
  Das erste Signal (Strg+C, SIGTERM, SIGHUP) hält den Lauf an der nächsten
  sicheren Stelle an: eine laufende Übertragung wird zu Ende geführt, keine
  neue begonnen; das Protokoll (--log) erhält den Eintrag mit den Wörtern
  vorher und dem Zustand &quot;interrupted&quot;, und die Meldung sagt, was das
  Gerät jetzt hält. Ein zweites Signal beendet sofort (der Eintrag wird
  trotzdem geschrieben).
</source>
        <translation>
Interruption:
  The first signal (Ctrl+C, SIGTERM, SIGHUP) stops the run at the next
  safe point: a transfer under way is finished, no new one is started;
  the log (--log) gets the entry with the words before and the state
  &quot;interrupted&quot;, and the message says what the unit holds now. A second
  signal ends at once (the entry is written all the same).
</translation>
    </message>
    <message>
        <source>
Umgebung:
  QMZ4824_COM1, QMZ4824_COM2  Gerät für COM1/COM2 (sim: simuliertes Gerät)
  QMZ4824_TRACE=DATEI         auch das Programmfenster schreibt dann den
                              Mitschnitt wie --trace
  QMZ4824_LOCK_DIR=ORDNER     Ordner der Sperrdateien, mit denen ein Lauf sein
                              Gerät belegt (sonst /run/lock, oder /tmp)
  QMZ4824_DB=URL              Verlaufsdatenbank wie --db
  QMZ4824_SIMN=ZUSTAND        simuliertes Messgerät N: absent, silent, failing
</source>
        <translation>
Environment:
  QMZ4824_COM1, QMZ4824_COM2  device for COM1/COM2 (sim: simulated unit)
  QMZ4824_TRACE=FILE          the program window then writes the trace
                              like --trace too
  QMZ4824_LOCK_DIR=FOLDER     folder of the lock files with which a run
                              holds its device (otherwise /run/lock, or /tmp)
  QMZ4824_DB=URL              history database like --db
  QMZ4824_SIMN=STATE          simulated meter N: absent, silent, failing
</translation>
    </message>
    <message>
        <source>„report“ beschreibt ein Gerät: bitte nur ein --port</source>
        <translation>“report” describes one unit: please give only one --port</translation>
    </message>
    <message>
        <source>„report“ braucht genau eines von F.dig, --port P und --record NR</source>
        <translation>“report” needs exactly one of F.dig, --port P and --record NO</translation>
    </message>
    <message>
        <source>„report“ braucht --pdf DATEI</source>
        <translation>“report” needs --pdf FILE</translation>
    </message>
    <message>
        <source>--trace, --log und --no-record gibt es bei „report“ nur mit --port</source>
        <translation>--trace, --log and --no-record exist for “report” only with --port</translation>
    </message>
    <message>
        <source>%1 ist keine Etikettengröße (--size BREITExHÖHE in mm, je Seite %2 bis %3, zum Beispiel 50x25)</source>
        <translation>%1 is no label size (--size WIDTHxHEIGHT in mm, %2 to %3 a side, for example 50x25)</translation>
    </message>
    <message>
        <source>„label“ braucht --record NR</source>
        <translation>“label” needs --record NO</translation>
    </message>
    <message>
        <source>„label“ braucht --pdf DATEI</source>
        <translation>“label” needs --pdf FILE</translation>
    </message>
    <message>
        <source>  report (F.dig | --port P | --record NR) --pdf DATEI [--json]
      einen Gerätebericht als PDF schreiben (eine Seite A4): Einstellung in
      Worten, die 16 Parameterwörter und die Kennlinie; aus F.dig, aus dem
      Gerät an P (nur gelesen, nichts geschrieben; wird eingetragen) oder aus
      dem Eintrag NR des Verlaufs (mit den Anzeigewerten einer Kalibrierung).
      Braucht keinen Bildschirm; die Datei entsteht erst, wenn sie vollständig
      ist. --pdf - schreibt das PDF auf die Standardausgabe. Oben steht das
      Urteil über den Lauf des Eintrags (BESTANDEN oder NICHT BESTANDEN mit
      Ursache und abweichenden Einstellungen); ein Bericht aus F.dig oder
      einem Lesen hat keines.
</source>
        <translation>  report (F.dig | --port P | --record NO) --pdf FILE [--json]
      write a unit report as PDF (one A4 page): the settings in words,
      the 16 parameter words and the characteristic curve; from F.dig, from
      the unit on P (only read, nothing written; recorded) or from entry NO
      of the history (with the displayed values of a calibration). Needs no
      display; the file appears only when it is complete. --pdf - writes
      the PDF to standard output. At the top stands the verdict on the
      entry&apos;s run (PASSED, or FAILED with the cause and the differing
      settings); a report of F.dig or of a read has none.
</translation>
    </message>
    <message>
        <source>  label --record NR --pdf DATEI [--size BxH] [--json]
      das Etikett des Geräts aus dem Eintrag NR als PDF: Kennung, Datum,
      Einstellungsdatei, Urteil und ein DataMatrix-Code mit
      &quot;SN:&lt;Kennung&gt;;REC:&lt;NR&gt;&quot;. --size in mm (Vorgabe 50x25);
      --pdf - schreibt auf die Standardausgabe.
</source>
        <translation>  label --record NO --pdf FILE [--size WxH] [--json]
      write the label of the unit of entry NO as PDF: identity, date,
      settings file, verdict and a DataMatrix code holding
      &quot;SN:&lt;identity&gt;;REC:&lt;NO&gt;&quot;. --size in mm (default 50x25);
      --pdf - writes to standard output.
</translation>
    </message>
    <message>
        <source>%1 endet nicht auf Ziffern (--serial-from SN-2026-00001)</source>
        <translation>%1 does not end in digits (--serial-from SN-2026-00001)</translation>
    </message>
    <message>
        <source>--serials und --serial-from schließen sich aus</source>
        <translation>--serials and --serial-from exclude each other</translation>
    </message>
    <message>
        <source>--require-serial gibt es nur mit --serials</source>
        <translation>--require-serial is only there with --serials</translation>
    </message>
    <message>
        <source>Seriennummern werden im Verlauf geführt: nicht mit --no-record</source>
        <translation>Serials are kept in the history: not with --no-record</translation>
    </message>
    <message>
        <source>%1: --by nimmt hour, day, station, port oder cause</source>
        <translation>%1: --by takes hour, day, station, port or cause</translation>
    </message>
    <message>
        <source>  yield [--since DATUM] [--until DATUM] [--station NAME] [--order TEXT]
        [--by hour|day|station|port|cause] [--json | --csv]
      die Ausbeute aus dem Verlauf: Geräte (Programmierläufe, in denen ein
      Schreiben begann), bestanden, fehlgeschlagen, unterbrochen, Ausbeute
      im ersten Durchlauf, Wiederholungen und die häufigsten Ursachen;
      --by: je Stunde, Tag (Ortszeit), Station, Schnittstelle oder Ursache.
      --until DATUM: bis vor diesen Zeitpunkt (ein Tag zählt ganz mit)
</source>
        <translation>  yield [--since DATE] [--until DATE] [--station NAME] [--order TEXT]
        [--by hour|day|station|port|cause] [--json | --csv]
      the yield from the history: units (programming runs in which a write
      began), passed, failed, interrupted, first-pass yield, retests and the
      most frequent causes; --by: per hour, day (local time), station,
      port or cause. --until DATE: up to before that time (a day is
      included whole)
</translation>
    </message>
    <message>
        <source>%1 ist kein Datum (%2 JJJJ-MM-TT, JJJJ-MM-TTThh:mm oder mit Zeitzone, etwa 2026-12-01T14:30+01:00)</source>
        <translation>%1 is not a date (%2 YYYY-MM-DD, YYYY-MM-DDThh:mm or with a zone, such as 2026-12-01T14:30+01:00)</translation>
    </message>
    <message>
        <source>%1 ist kein Ergebnis; möglich: %2</source>
        <translation>%1 is not a result; possible: %2</translation>
    </message>
    <message>
        <source>--since muss vor --until liegen</source>
        <translation>--since must come before --until</translation>
    </message>
    <message>
        <source>%1 ist zu lang: %2 Zeichen, höchstens %3</source>
        <translation>%1 is too long: %2 characters, at most %3</translation>
    </message>
    <message>
        <source>--force gibt es nur mit --record</source>
        <translation>--force is only possible with --record</translation>
    </message>
    <message>
        <source>  write F.dig --port P [--no-verify] [--json]
      die Einstellung aus F.dig programmieren wie &quot;Gerät parametrieren&quot;
      (die Kalibrierung des Geräts bleibt), danach zurücklesen und alle
      16 Wörter vergleichen (außer mit --no-verify)
  verify F.dig --port P [--json]
      das Gerät lesen und jedes Wort nennen, das ein write von F.dig
      ändern würde; schreibt nichts
  calibrate --port P [F.dig] [--offset-reading N --gain-reading M] [--json]
      Offset und Verstärkung abgleichen und parametrieren wie &quot;Gerät
      kalibrieren und parametrieren&quot;; die Einstellung kommt aus F.dig oder,
      ohne Datei, aus dem Gerät (Gerätetyp dann 20 mA). Fehlende
      Anzeigewerte werden im Terminal abgefragt. Endet die Kalibrierung ohne
      Anzeigewert (Ende der Eingabe, Abbruch), nachdem die
      Initialisierungswerte geschrieben wurden, werden die Wörter von vorher
      zurückgeschrieben und geprüft. Anzeigewerte: Offset -32768 bis
      32767, Verstärkung ab 251; ein anderer wird im Terminal noch einmal
      abgefragt, sonst endet calibrate wie ohne Anzeigewert (Rückgabewert 1).
  restore --port P (--words DATEI | --from-log PROTOKOLL [--entry N] |
          --record NR [--force]) [--json]
      genau die 16 gesicherten Wörter schreiben (Kalibrierung eingeschlossen),
      zurücklesen und vergleichen: aus einer Sicherung von read --words-out,
      die Wörter vorher des letzten Eintrags im Protokoll (oder der Zeile N)
      oder die Wörter vorher des Eintrags NR im Verlauf. Gehört der Eintrag
      zu einem anderen Gerät als --unit (oder nennt er keines), wird nichts
      geschrieben (Rückgabewert 1); --force schreibt dennoch, mit Warnung
  station F.dig --port P [--port P ...] [--no-verify] [--events | --json]
      an jeder Schnittstelle warten, bis ein Gerät antwortet, es programmieren
      und prüfen wie write, das Ergebnis zeigen, warten, bis es abgenommen
      ist, dann auf das nächste; bis Strg+C. Jedes Gerät wird eingetragen.
      --serials DATEI|-  je Zeile eine Seriennummer (Scanner, FIFO, Datei) für
      das nächste gefundene Gerät; --require-serial: ein Gerät wartet auf seine
      Nummer; --serial-from SN-2026-00001 nummeriert selbst weiter (die nächste
      Nummer steht im Verlauf); --no-rework: eine schon bestandene Nummer wird
      nicht erneut programmiert (sonst als weiterer Versuch eingetragen)
  history [--unit TEXT] [--station NAME] [--since ZEIT] [--until ZEIT]
          [--result R] [--limit N] [--json | --csv]
      den Verlauf der Läufe zeigen, neueste zuerst: als Tabelle, als JSON
      (eine Liste von Einträgen) oder als CSV für eine Tabellenkalkulation.
      --unit, --station: genau dieser Name, oder ein Muster mit * (beliebiger
      Text) und ? (ein Zeichen), Groß- und Kleinschreibung gleich.
      --since: ab ZEIT; --until: bis ZEIT einschließlich (ein Tag bis zu
      seinem Ende). ZEIT: JJJJ-MM-TT, JJJJ-MM-TTThh:mm[:ss] (Ortszeit) oder
      mit Zeitzone (2026-12-01T14:30+01:00, ...Z). Zeiten werden mit ihrer
      Zeitzone ausgegeben (Tabelle und CSV Ortszeit, JSON UTC).
      --result R: ok, differences, ... (ein anderer Name: Rückgabewert 1)
</source>
        <translation>  write F.dig --port P [--no-verify] [--json]
      program the settings of F.dig like &quot;Parametrize unit&quot; (the unit&apos;s
      calibration stays), then read back and compare all 16 words
      (unless --no-verify)
  verify F.dig --port P [--json]
      read the unit and name every word a write of F.dig would change;
      writes nothing
  calibrate --port P [F.dig] [--offset-reading N --gain-reading M] [--json]
      adjust offset and gain and parametrize like &quot;Calibrate and
      parametrize unit&quot;; the settings come from F.dig or, without a file,
      from the unit (device type then 20 mA). Missing displayed values
      are asked for on the terminal. If the calibration ends without a
      displayed value (end of input, interruption) after the initial
      values were written, the words from before are written back and
      checked. Displayed values: offset -32768 to 32767, gain 251 or
      more; another one is asked for again on the terminal, otherwise
      calibrate ends as without a displayed value (exit code 1).
  restore --port P (--words FILE | --from-log LOG [--entry N] |
          --record NO [--force]) [--json]
      write exactly the 16 saved words (calibration included), read back
      and compare: from a backup of read --words-out, the words before of
      the last entry in the log (or of line N), or the words before of
      entry NO in the history. If the entry belongs to another unit than
      --unit (or names none), nothing is written (exit code 1); --force
      writes all the same, with a warning
  station F.dig --port P [--port P ...] [--no-verify] [--events | --json]
      on every port wait until a unit answers, program and check it like
      write, show the result, wait until it is removed, then go on with
      the next; until Ctrl+C. Every unit is recorded.
      --serials FILE|-  one serial per line (scanner, FIFO, file) for the
      next unit found; --require-serial: a unit waits for its serial;
      --serial-from SN-2026-00001 numbers the units itself (the next
      number is kept in the history); --no-rework: a serial that passed
      before is not programmed again (otherwise recorded as a retest)
  history [--unit TEXT] [--station NAME] [--since TIME] [--until TIME]
          [--result R] [--limit N] [--json | --csv]
      show the history of runs, newest first: as a table, as JSON (a
      list of entries) or as CSV for a spreadsheet.
      --unit, --station: exactly this name, or a pattern with * (any
      text) and ? (one character), in any letter case.
      --since: from TIME on; --until: up to and including TIME (a day up
      to its end). TIME: YYYY-MM-DD, YYYY-MM-DDThh:mm[:ss] (local time) or
      with its zone (2026-12-01T14:30+01:00, ...Z). Times are printed
      with their zone (table and CSV local time, JSON UTC).
      --result R: ok, differences, ... (another name: exit code 1)
</translation>
    </message>
    <message>
        <source>
Rückgabewerte:
  0  Erfolg
  1  Aufruffehler (unbekannter Befehl, fehlende oder falsche Option,
     kein oder ein unmöglicher Anzeigewert beim Kalibrieren), oder der
     Lauf wurde verweigert (restore eines anderen Geräts ohne --force,
     station --no-rework)
  2  kein Interface an der Schnittstelle, oder die Schnittstelle kann nicht
     geöffnet werden
  3  das Messgerät antwortet nicht, oder die Übertragung ist gestört
  4  verify (oder das Zurücklesen nach write) hat Unterschiede gefunden
  5  eine Einstellungs-, Sicherungs-, Protokoll- oder Mitschnittdatei kann
     nicht gelesen oder geschrieben werden, oder ihre Skalierung oder
     Grenzwerte sind nicht programmierbar (die Zeile wird genannt)
  6  die Verlaufsdatenbank ist nicht erreichbar oder nimmt den Eintrag
     nicht an (vor dem Lauf: das Gerät wurde nicht angefasst)
  128+N  durch das Signal N abgebrochen (130 Strg+C/SIGINT, 143 SIGTERM,
     129 SIGHUP)
</source>
        <translation>
Exit codes:
  0  success
  1  usage error (unknown command, missing or wrong option, no or an
     impossible displayed value while calibrating), or the run was
     refused (restore of another unit without --force, station
     --no-rework)
  2  no interface on the port, or the port cannot be opened
  3  the meter does not answer, or the transfer is disturbed
  4  verify (or the read-back after write) found differences
  5  a settings, backup, log or trace file cannot be read or written, or
     its scaling or limits cannot be programmed (the line is named)
  6  the history database cannot be reached or does not take the record
     (before the run: the unit was not touched)
  128+N  stopped by signal N (130 Ctrl+C/SIGINT, 143 SIGTERM, 129 SIGHUP)
</translation>
    </message>
    <message>
        <source>%1 ist kein Wert für --offline (spool oder stop)</source>
        <translation>%1 is not a value for --offline (spool or stop)</translation>
    </message>
    <message>
        <source>%1 ist keine Dauer (--spool-max: Stunden, oder mit Einheit wie 90m, 8h, 2d)</source>
        <translation>%1 is not a duration (--spool-max: hours, or with a unit such as 90m, 8h, 2d)</translation>
    </message>
    <message>
        <source>
Optionen:
  --port P          COM1 oder COM2 (wie im Programmfenster, siehe
                    QMZ4824_COM1 und QMZ4824_COM2), ein Gerätepfad wie
                    /dev/ttyUSB0, oder sim (eingebautes simuliertes Interface
                    mit Messgerät; sim:2 ... sim:99 sind weitere, deren Wörter
                    erhalten bleiben; sim:N:absent ohne Gerät, sim:N:silent
                    ohne Interface, sim:N:failing bricht beim Schreiben ab).
                    read, write, verify, restore: --port mehrmals für mehrere
                    Geräte nebeneinander, --port P=GERÄT mit der Kennung
                    des Geräts an P. Rückgabewert dann 0, wenn alle
                    erfolgreich waren, sonst der höchste der Schnittstellen.
  --events          mehrere Schnittstellen, station: je Ereignis eine
                    JSON-Zeile auf der Standardausgabe
  --json            das Ergebnis als ein JSON-Objekt auf der Standardausgabe
  --trace DATEI     jedes gesendete und empfangene Byte und jede Änderung der
                    Leitungen DTR/RTS mit Zeit in ms, hexadezimal, in DATEI
  --log DATEI       je Aufruf eine JSON-Zeile an DATEI anhängen: Zeit,
                    Schnittstelle, Befehl, Datei, Ergebnis, Wörter vorher und
                    nachher (zum Wiederherstellen eines Geräts)
  --db URL          Verlaufsdatenbank: eine Datei (SQLite) oder
                    postgresql://BENUTZER@RECHNER:PORT/DATENBANK für den
                    gemeinsamen Verlauf einer Linie; sonst QMZ4824_DB, die
                    Einstellung des Programmfensters oder die Datei im
                    Datenordner des Benutzers. Jeder Lauf, der ein Gerät
                    berührt, wird eingetragen; kann eine Datei nicht
                    geöffnet werden, wird das Gerät nicht angefasst.
  --offline spool|stop  PostgreSQL nicht erreichbar: Datensätze im
                    Zwischenspeicher warten lassen und weiterarbeiten
                    (spool, Vorgabe) oder kein Gerät anfassen (stop)
  --spool-max DAUER wie lange Datensätze warten dürfen (8h, 90m, 2d;
                    Vorgabe 8h); danach wird kein Gerät angenommen
  --no-record       ausdrücklich ohne Eintrag im Verlauf laufen
  --unit TEXT       Kennung des Geräts (z. B. Seriennummer vom Etikett)
                    für den Eintrag; bei history: nur dieses Gerät (oder Muster)
  --operator NAME   Bearbeiter für den Eintrag (sonst der Anmeldename)
  --order TEXT      Auftrag für den Eintrag; --station NAME: Name der Station
                    (sonst QMZ4824_STATION, sonst der Rechnername).
                    --unit, --operator, --order, --station: je höchstens
                    200 Zeichen
  --force           restore --record: auch die Wörter eines anderen Geräts
                    (mit dessen Kalibrierung) schreiben
</source>
        <translation>
Options:
  --port P          COM1 or COM2 (as in the program window, see
                    QMZ4824_COM1 and QMZ4824_COM2), a device path like
                    /dev/ttyUSB0, or sim (built-in simulated interface
                    with meter; sim:2 ... sim:99 are further ones whose
                    words are kept; sim:N:absent without unit, sim:N:silent
                    without interface, sim:N:failing breaks off writing).
                    read, write, verify, restore: --port several times for
                    several units side by side, --port P=UNIT with the
                    identity of the unit on P. The exit code is then 0 when
                    all succeeded, otherwise the highest of the ports.
  --events          several ports, station: one JSON line per event on
                    standard output
  --json            the result as one JSON object on standard output
  --trace FILE      every byte sent and received and every change of the
                    lines DTR/RTS with its time in ms, in hexadecimal, to FILE
  --log FILE        append one JSON line per call to FILE: time, port,
                    command, file, result, words before and after (to
                    restore a unit)
  --db URL          history database: a file (SQLite) or
                    postgresql://USER@HOST:PORT/DATABASE for the shared
                    history of a line; otherwise QMZ4824_DB, the setting of
                    the program window or the file in the user&apos;s data
                    folder. Every run that touches a unit is recorded; if
                    a file cannot be opened, the unit is not touched.
  --offline spool|stop  PostgreSQL cannot be reached: let the records wait
                    in the spool and go on (spool, the default) or touch no
                    unit (stop)
  --spool-max DURATION  how long records may wait (8h, 90m, 2d; default
                    8h); past it no unit is taken
  --no-record       run explicitly without a record in the history
  --unit TEXT       identity of the unit (e.g. serial number from its label)
                    for the record; with history: only this unit (or pattern)
  --operator NAME   operator for the record (otherwise the login name)
  --order TEXT      work order for the record; --station NAME: name of the
                    station (otherwise QMZ4824_STATION, otherwise the host name).
                    --unit, --operator, --order, --station: at most 200
                    characters each
  --force           restore --record: write the words of another unit too
                    (with its calibration)
</translation>
    </message>
</context>
<context>
    <name>CliPorts</name>
    <message>
        <source>keine serielle Schnittstelle gefunden</source>
        <translation>no serial port found</translation>
    </message>
    <message>
        <source>%1 serielle Schnittstelle(n) gefunden</source>
        <translation>%1 serial port(s) found</translation>
    </message>
    <message>
        <source>kein Zugriff (Gruppe dialout?)</source>
        <translation>no access (group dialout?)</translation>
    </message>
    <message>
        <source>--port auto: kein USB-Seriell-Adapter gefunden</source>
        <translation>--port auto: no USB serial adapter found</translation>
    </message>
    <message>
        <source>--port auto: kein USB-Seriell-Adapter, den dieser Benutzer öffnen darf</source>
        <translation>--port auto: no USB serial adapter this user may open</translation>
    </message>
    <message>
        <source>--port auto: %1 USB-Seriell-Adapter gefunden; bitte einen mit --port wählen</source>
        <translation>--port auto: %1 USB serial adapters found; please choose one with --port</translation>
    </message>
    <message>
        <source>--port auto: %1</source>
        <translation>--port auto: %1</translation>
    </message>
</context>
<context>
    <name>CliReport</name>
    <message>
        <source>Einstellungsdatei %1</source>
        <translation>settings file %1</translation>
    </message>
    <message>
        <source>aus der Einstellung berechnet; Wörter 0 und 2 hält das Gerät</source>
        <translation>computed from the settings; the unit keeps words 0 and 2</translation>
    </message>
    <message>
        <source>Gerät an %1 gelesen</source>
        <translation>unit read on %1</translation>
    </message>
    <message>
        <source>aus dem Gerät gelesen</source>
        <translation>read from the unit</translation>
    </message>
    <message>
        <source>Eintrag %1 des Verlaufs (%2, %3)</source>
        <translation>entry %1 of the history (%2, %3)</translation>
    </message>
    <message>
        <source>wie der Lauf das Gerät hinterließ</source>
        <translation>as the run left the unit</translation>
    </message>
    <message>
        <source>Eintrag %1 des Verlaufs sagt nicht, welche Wörter das Gerät nach dem Lauf hält</source>
        <translation>entry %1 of the history does not tell which words the unit holds after the run</translation>
    </message>
</context>
<context>
    <name>CliResult</name>
    <message>
        <source>Wörter gelesen:       </source>
        <translation>Words read:           </translation>
    </message>
    <message>
        <source>Wörter geschrieben:   </source>
        <translation>Words written:        </translation>
    </message>
    <message>
        <source>Wörter zurückgelesen: </source>
        <translation>Words read back:      </translation>
    </message>
    <message>
        <source>Konfiguration: </source>
        <translation>Configuration: </translation>
    </message>
    <message>
        <source>Unterschied Wort %1 %2 (%3): Gerät %4, Datei %5</source>
        <translation>Difference in word %1 %2 (%3): unit %4, file %5</translation>
    </message>
    <message>
        <source>nutzbar</source>
        <translation>usable</translation>
    </message>
    <message>
        <source>kein Zugriff</source>
        <translation>no access</translation>
    </message>
    <message>
        <source>Die Protokolldatei %1 kann nicht geöffnet werden: %2</source>
        <translation>The log file %1 cannot be opened: %2</translation>
    </message>
    <message>
        <source>In die Protokolldatei %1 kann nicht geschrieben werden: %2</source>
        <translation>The log file %1 cannot be written: %2</translation>
    </message>
    <message>
        <source>Einstellungen (Datei | Gerät), * unterschiedlich:</source>
        <translation>Settings (file | unit), * different:</translation>
    </message>
    <message>
        <source>Wörter nachher:       </source>
        <translation>Words after:          </translation>
    </message>
</context>
<context>
    <name>CliSession</name>
    <message>
        <source>Bitte die Datei im Programmfenster laden, die genannte Angabe korrigieren und speichern; das Gerät wurde nicht verändert.</source>
        <translation>Please load the file in the program window, correct the named setting and save it; the unit was not changed.</translation>
    </message>
    <message>
        <source>ports braucht keine Schnittstelle</source>
        <translation>ports needs no port</translation>
    </message>
    <message>
        <source>Das Gerät wurde nicht angefasst. Bitte Verbindung und Zugang zur Datenbank prüfen (--db, QMZ4824_DB) oder ausdrücklich ohne Eintrag laufen lassen (--no-record).</source>
        <translation>The unit was not touched. Please check the connection and access to the database (--db, QMZ4824_DB) or run explicitly without a record (--no-record).</translation>
    </message>
    <message>
        <source>Das Gerät wurde nicht angefasst. Bitte Datenbank prüfen oder ausdrücklich ohne Eintrag laufen lassen (--no-record).</source>
        <translation>The unit was not touched. Please check the database or run explicitly without a record (--no-record).</translation>
    </message>
    <message>
        <source>Eintrag %1 im Verlauf %2</source>
        <translation>Entry %1 in history %2</translation>
    </message>
    <message>
        <source>Das Gerät wurde nicht verändert: die Wörter vorher konnten nicht eingetragen werden. Bitte Datenbank prüfen oder ausdrücklich ohne Eintrag laufen lassen (--no-record).</source>
        <translation>The unit was not changed: the words before could not be recorded. Please check the database or run explicitly without a record (--no-record).</translation>
    </message>
    <message>
        <source>Ergebnis des Laufs: %1 – %2</source>
        <translation>Result of the run: %1 – %2</translation>
    </message>
    <message>
        <source>Der Eintrag %1 im Verlauf bleibt unvollständig; die Wörter vorher und nachher stehen in dieser Ausgabe (--json): bitte aufbewahren.</source>
        <translation>Entry %1 in the history stays incomplete; the words before and after are in this output (--json): please keep it.</translation>
    </message>
    <message>
        <source>Bitte einen beschreibbaren Pfad für --trace angeben.</source>
        <translation>Please give a writable path for --trace.</translation>
    </message>
    <message>
        <source>Die Protokolldatei %1 kann nicht geöffnet werden: %2</source>
        <translation>The log file %1 cannot be opened: %2</translation>
    </message>
    <message>
        <source>Bitte einen beschreibbaren Pfad für --log angeben; das Gerät wurde nicht verändert.</source>
        <translation>Please give a writable path for --log; the unit was not changed.</translation>
    </message>
    <message>
        <source>Bitte Pfad und Leserecht der Einstellungsdatei prüfen.</source>
        <translation>Please check the path of the settings file and the permission to read it.</translation>
    </message>
    <message>
        <source>%1 ist nicht programmierbar: %2</source>
        <translation>%1 cannot be programmed: %2</translation>
    </message>
    <message>
        <source>%1 ist %2</source>
        <translation>%1 is %2</translation>
    </message>
    <message>
        <source>%1 führt zu keinem Gerät</source>
        <translation>%1 leads to no device</translation>
    </message>
    <message>
        <source>Bitte COM1, COM2, einen Gerätepfad oder sim angeben.</source>
        <translation>Please give COM1, COM2, a device path or sim.</translation>
    </message>
    <message>
        <source>%1 ist ein Pseudo-Terminal: DTR und RTS werden nicht geschaltet</source>
        <translation>%1 is a pseudo-terminal: DTR and RTS are not switched</translation>
    </message>
    <message>
        <source>Kein Anzeigewert eingegeben</source>
        <translation>No displayed value entered</translation>
    </message>
    <message>
        <source>Bitte calibrate wiederholen und den Anzeigewert eingeben oder mit --offset-reading und --gain-reading angeben.</source>
        <translation>Please repeat calibrate and enter the displayed value, or give it with --offset-reading and --gain-reading.</translation>
    </message>
    <message>
        <source>Kalibrierung durch %1 abgebrochen</source>
        <translation>Calibration stopped by %1</translation>
    </message>
    <message>
        <source>Bitte calibrate wiederholen.</source>
        <translation>Please repeat calibrate.</translation>
    </message>
    <message>
        <source>beim Zurücklesen nach dem Schreiben</source>
        <translation>while reading back after the write</translation>
    </message>
    <message>
        <source>beim Schreiben</source>
        <translation>while writing</translation>
    </message>
    <message>
        <source>beim Lesen</source>
        <translation>while reading</translation>
    </message>
    <message>
        <source>Gerät und %1 unterscheiden sich in %2 von 16 Wörtern</source>
        <translation>Unit and %1 differ in %2 of 16 words</translation>
    </message>
    <message>
        <source>„qmz4824 write %1 --port %2“ programmiert die Datei.</source>
        <translation>“qmz4824 write %1 --port %2” programs the file.</translation>
    </message>
    <message>
        <source>Gerät und %1 stimmen überein</source>
        <translation>Unit and %1 match</translation>
    </message>
    <message>
        <source>Bitte einen beschreibbaren Pfad für --out angeben.</source>
        <translation>Please give a writable path for --out.</translation>
    </message>
    <message>
        <source>Einstellung gespeichert in %1</source>
        <translation>Settings saved in %1</translation>
    </message>
    <message>
        <source>Das Zurücklesen zeigt %1 von 16 Wörtern anders als geschrieben</source>
        <translation>Reading back shows %1 of 16 words different from what was written</translation>
    </message>
    <message>
        <source>Das Gerät hat die Parameter nicht übernommen: bitte %1 wiederholen; bleibt der Unterschied, ist das Gerät auszusortieren.</source>
        <translation>The unit did not take the parameters: please repeat %1; if the difference remains, the unit must be rejected.</translation>
    </message>
    <message>
        <source>Zurückgelesen: alle 16 Wörter wie geschrieben</source>
        <translation>Read back: all 16 words as written</translation>
    </message>
    <message>
        <source>%1: Anzeigewert %2</source>
        <translation>%1: displayed value %2</translation>
    </message>
    <message>
        <source>Kein Anzeigewert für den %1</source>
        <translation>No displayed value for the %1</translation>
    </message>
    <message>
        <source>Bitte --offset-reading und --gain-reading angeben.</source>
        <translation>Please give --offset-reading and --gain-reading.</translation>
    </message>
    <message>
        <source>Anzeige des simulierten Messgeräts: %1
</source>
        <translation>Display of the simulated meter: %1
</translation>
    </message>
    <message>
        <source>Anzeige: </source>
        <translation>Display: </translation>
    </message>
    <message>
        <source>Eingabefehler: bitte den Anzeigewert als Zahl eingeben, zum Beispiel 1984 oder -3
Anzeige: </source>
        <translation>Input error: please enter the displayed value as a number, for example 1984 or -3
Display: </translation>
    </message>
    <message>
        <source>Anzeigewert %1</source>
        <translation>Displayed value %1</translation>
    </message>
    <message>
        <source>PROTOKOLL</source>
        <translation>LOG</translation>
    </message>
    <message>
        <source>Die Wörter von vorher stehen in der Ausgabe (words)%1; „qmz4824 restore --port %2 --from-log %3“ schreibt sie zurück.</source>
        <translation>The words before are in the output (words)%1; “qmz4824 restore --port %2 --from-log %3” writes them back.</translation>
    </message>
    <message>
        <source> und im Protokoll %1</source>
        <translation> and in the log %1</translation>
    </message>
    <message>
        <source>das Gerät wurde nicht verändert</source>
        <translation>the unit was not changed</translation>
    </message>
    <message>
        <source>das Schreiben wurde unterbrochen, das Gerät hält möglicherweise unvollständige Parameter</source>
        <translation>the write was interrupted, the unit may hold incomplete parameters</translation>
    </message>
    <message>
        <source>das Zurückschreiben der Wörter von vorher wurde unterbrochen</source>
        <translation>writing back the words before was interrupted</translation>
    </message>
    <message>
        <source>das Gerät hält die geschriebenen Wörter (written)</source>
        <translation>the unit holds the words written (written)</translation>
    </message>
    <message>
        <source>Sofort abgebrochen durch ein zweites Signal (%1); %2</source>
        <translation>Stopped at once by a second signal (%1); %2</translation>
    </message>
    <message>
        <source>%1: der Lauf wird an der nächsten sicheren Stelle angehalten</source>
        <translation>%1: the run stops at the next safe point</translation>
    </message>
    <message>
        <source>das Schreiben war gestört, das Gerät hält möglicherweise unvollständige Parameter</source>
        <translation>the write was disturbed, the unit may hold incomplete parameters</translation>
    </message>
    <message>
        <source>das Gerät hält die geschriebenen Wörter (zurückgelesen)</source>
        <translation>the unit holds the words written (read back)</translation>
    </message>
    <message>
        <source>das Gerät hält die geschriebenen Wörter (written), nicht zurückgelesen</source>
        <translation>the unit holds the words written (written), not read back</translation>
    </message>
    <message>
        <source>Abgebrochen durch %1; %2</source>
        <translation>Stopped by %1; %2</translation>
    </message>
    <message>
        <source>Den Befehl wiederholen.</source>
        <translation>Repeat the command.</translation>
    </message>
    <message>
        <source>Kalibrierung abgebrochen: die Wörter von vorher werden zurückgeschrieben</source>
        <translation>Calibration stopped: the words before are written back</translation>
    </message>
    <message>
        <source>Wörter von vorher zurückgeschrieben und zurückgelesen: alle 16 Wörter wie vorher</source>
        <translation>Words before written back and read back: all 16 words as before</translation>
    </message>
    <message>
        <source> Das Gerät hält wieder seine Wörter von vorher (zurückgeschrieben und geprüft).</source>
        <translation> The unit holds its words from before again (written back and checked).</translation>
    </message>
    <message>
        <source>; das Zurückschreiben der Wörter von vorher ist fehlgeschlagen</source>
        <translation>; writing back the words before failed</translation>
    </message>
    <message>
        <source>Das Gerät hält möglicherweise die Initialisierungswerte der Kalibrierung. </source>
        <translation>The unit may hold the initial values of the calibration. </translation>
    </message>
    <message>
        <source>Eintrag %1 des Verlaufs enthält keine Wörter vorher (der Lauf endete vor dem Lesen)</source>
        <translation>Entry %1 of the history holds no words before (the run ended before the read)</translation>
    </message>
    <message>
        <source>„qmz4824 history“ zeigt die Einträge mit ihren Nummern; das Gerät wurde nicht verändert.</source>
        <translation>“qmz4824 history” shows the entries with their numbers; the unit was not changed.</translation>
    </message>
    <message>
        <source>Wörter vorher aus Eintrag %1 (%2, %3, Gerät %4)</source>
        <translation>Words before from entry %1 (%2, %3, unit %4)</translation>
    </message>
    <message>
        <source>Bitte eine Sicherung von „qmz4824 read --words-out“ oder ein Protokoll von --log angeben; das Gerät wurde nicht verändert.</source>
        <translation>Please give a backup from “qmz4824 read --words-out” or a log from --log; the unit was not changed.</translation>
    </message>
    <message>
        <source>Bitte einen beschreibbaren Pfad für --words-out angeben.</source>
        <translation>Please give a writable path for --words-out.</translation>
    </message>
    <message>
        <source>Wörter gesichert in %1</source>
        <translation>Words saved in %1</translation>
    </message>
    <message>
        <source>Bitte prüfen, ob das Programmierinterface an %1 angeschlossen ist und Strom hat (richtige Schnittstelle?); dann den Befehl wiederholen.</source>
        <translation>Please check that the programming interface is connected to %1 and powered (the right port?); then repeat the command.</translation>
    </message>
    <message>
        <source>Das Interface antwortet, das Messgerät nicht: bitte das Messgerät richtig in das Interface stecken und den Befehl wiederholen.</source>
        <translation>The interface answers, the meter does not: please seat the meter properly in the interface and repeat the command.</translation>
    </message>
    <message>
        <source>%1 (%2: %3 von %4 Bytes empfangen)</source>
        <translation>%1 (%2: %3 of %4 bytes received)</translation>
    </message>
    <message>
        <source>Bitte Kabel und Stecker prüfen und den Befehl wiederholen.</source>
        <translation>Please check cable and connectors and repeat the command.</translation>
    </message>
    <message>
        <source>%1 (%2: %3 Bytes empfangen, %4 erwartet)</source>
        <translation>%1 (%2: %3 bytes received, %4 expected)</translation>
    </message>
    <message>
        <source>Bitte prüfen, ob an %1 wirklich das Programmierinterface angeschlossen ist und nicht ein anderes Gerät, das von sich aus sendet, und ob Kabel und Adapter unbeschädigt sind; dann den Befehl wiederholen.</source>
        <translation>Please check that %1 really has the programming interface connected, not another device that sends by itself, and that cable and adapter are undamaged; then repeat the command.</translation>
    </message>
    <message>
        <source>Übertragung beim Schreiben abgebrochen: </source>
        <translation>Write transfer stopped: </translation>
    </message>
    <message>
        <source>Das Gerät hält möglicherweise unvollständige Parameter. Die Wörter vor dem Schreiben stehen in der Ausgabe (words) und im Protokoll (--log); bitte Verbindung prüfen und den Befehl wiederholen.</source>
        <translation>The unit may hold incomplete parameters. The words before the write are in the output (words) and in the log (--log); please check the connection and repeat the command.</translation>
    </message>
    <message>
        <source>Bitte prüfen, ob %1 vorhanden ist, nicht von einem anderen Programm belegt wird und Lese- und Schreibrecht besteht; dann den Befehl wiederholen.</source>
        <translation>Please check that %1 exists, is not held by another program and can be read and written; then repeat the command.</translation>
    </message>
    <message>
        <source>%1 kann nicht geöffnet werden (eventuell bereits belegt)</source>
        <translation>%1 cannot be opened (possibly in use)</translation>
    </message>
    <message>
        <source>Der Eintrag mit den Wörtern vorher steht in der nächsten Zeile (JSON); bitte aufbewahren und Platz oder Schreibrecht für das Protokoll schaffen.</source>
        <translation>The entry with the words before is on the next line (JSON); please keep it and make room or write permission for the log.</translation>
    </message>
    <message>
        <source>Einstellung auf die Standardausgabe geschrieben</source>
        <translation>Settings written to standard output</translation>
    </message>
    <message>
        <source>Wörter auf die Standardausgabe geschrieben</source>
        <translation>Words written to standard output</translation>
    </message>
    <message>
        <source>In die Mitschnitt-Datei %1 kann nicht geschrieben werden: %2</source>
        <translation>The trace file %1 cannot be written: %2</translation>
    </message>
    <message>
        <source>Der Lauf selbst ist vollständig und im Verlauf eingetragen; der Mitschnitt ist unvollständig. Bitte Platz oder Schreibrecht für --trace schaffen.</source>
        <translation>The run itself is complete and recorded in the history; the trace is incomplete. Please make room or write permission for --trace.</translation>
    </message>
    <message>
        <source>1 Einstellung unterschiedlich</source>
        <translation>1 setting different</translation>
    </message>
    <message>
        <source>%1 Einstellungen unterschiedlich</source>
        <translation>%1 settings different</translation>
    </message>
    <message>
        <source>„qmz4824 history“ zeigt die Einträge mit ihren Nummern; es wurde kein Bericht geschrieben.</source>
        <translation>“qmz4824 history” shows the entries with their numbers; no report was written.</translation>
    </message>
    <message>
        <source>mit den Anzeigewerten der Kalibrierung aus Eintrag %1</source>
        <translation>with the displayed values of the calibration from entry %1</translation>
    </message>
    <message>
        <source>Bericht auf die Standardausgabe geschrieben</source>
        <translation>Report written to standard output</translation>
    </message>
    <message>
        <source>Bitte einen beschreibbaren Pfad für --pdf angeben.</source>
        <translation>Please give a writable path for --pdf.</translation>
    </message>
    <message>
        <source>Bericht gespeichert in %1</source>
        <translation>Report saved in %1</translation>
    </message>
    <message>
        <source>Unter dem Namen darf nur die Datei des Messgeräts stehen (keine Verknüpfung, kein FIFO, kein Gerät), und ihr Ordner muss beschreibbar sein; dann den Befehl wiederholen.</source>
        <translation>Only the meter&apos;s own file may stand under the name (no link, no FIFO, no device), and its folder must be writable; then repeat the command.</translation>
    </message>
    <message>
        <source>Das simulierte Messgerät kann seine Wörter nicht behalten (%1: %2); es gilt als nicht programmiert</source>
        <translation>The simulated meter cannot keep its words (%1: %2); it counts as not programmed</translation>
    </message>
    <message>
        <source>Bitte calibrate wiederholen und den Anzeigewert so angeben, wie das Messgerät ihn zeigt.</source>
        <translation>Please repeat calibrate and give the displayed value as the meter shows it.</translation>
    </message>
    <message>
        <source>„qmz4824 history“ zeigt die Einträge mit ihren Nummern; es wurde kein Etikett geschrieben.</source>
        <translation>“qmz4824 history” shows the entries with their numbers; no label was written.</translation>
    </message>
    <message>
        <source>Etikett auf die Standardausgabe geschrieben</source>
        <translation>Label written to standard output</translation>
    </message>
    <message>
        <source>Etikett gespeichert in %1</source>
        <translation>Label saved in %1</translation>
    </message>
    <message>
        <source>Das Gerät wartet auf seine Seriennummer</source>
        <translation>The unit waits for its serial</translation>
    </message>
    <message>
        <source>%1 hat bereits bestanden (%2 Versuche); es wird nicht erneut programmiert</source>
        <translation>%1 has passed before (%2 attempts); it is not programmed again</translation>
    </message>
    <message>
        <source>Keine Seriennummer für das Gerät: %1</source>
        <translation>No serial for the unit: %1</translation>
    </message>
    <message>
        <source>Das Gerät wurde nicht verändert. Ist es wirklich %1, schreibt „qmz4824 restore --port %2 --record %3 --unit %1 --force“ die Wörter trotzdem, mit den Kalibrierwörtern des Eintrags.</source>
        <translation>The unit was not changed. If it really is %1, “qmz4824 restore --port %2 --record %3 --unit %1 --force” writes the words all the same, with the calibration words of the entry.</translation>
    </message>
    <message>
        <source>Warnung: %1; sie werden trotzdem geschrieben (--force)</source>
        <translation>Warning: %1; they are written all the same (--force)</translation>
    </message>
    <message>
        <source>Eintrag %1 nennt kein Gerät, das Gerät hier ist %2: seine Wörter vorher können mit ihren Kalibrierwörtern (0, 2, 8) einem anderen Gerät gehören</source>
        <translation>Entry %1 names no unit, the unit here is %2: its words before may belong, with their calibration words (0, 2, 8), to another unit</translation>
    </message>
    <message>
        <source>Eintrag %1 gehört zu Gerät %2, das Gerät hier ist %3: seine Wörter vorher tragen die Kalibrierwörter (0, 2, 8) von %2</source>
        <translation>Entry %1 belongs to unit %2, the unit here is %3: its words before carry the calibration words (0, 2, 8) of %2</translation>
    </message>
    <message>
        <source>Das Gerät wurde nicht angefasst. Sobald die Datenbank erreichbar ist, werden die wartenden Datensätze nachgetragen und es geht weiter (--spool-max, --offline).</source>
        <translation>The unit was not touched. As soon as the database can be reached, the waiting records are entered and work goes on (--spool-max, --offline).</translation>
    </message>
    <message>
        <source>Eintrag vorgemerkt (Verlaufsdatenbank %1): %2</source>
        <translation>Entry kept back (history database %1): %2</translation>
    </message>
    <message>
        <source>Verlaufsdatenbank %1 länger als %2 h nicht erreichbar – %3 Datensätze warten; kein weiteres Gerät wird programmiert</source>
        <translation>History database %1 not reachable for more than %2 h – %3 records waiting; no further unit is programmed</translation>
    </message>
    <message>
        <source>%1 belegt von %2 (PID %3)</source>
        <translation>%1 in use by %2 (PID %3)</translation>
    </message>
    <message>
        <source>Verlaufsdatenbank nicht erreichbar – 1 Datensatz wartet</source>
        <translation>History database not reachable – 1 record waiting</translation>
    </message>
    <message>
        <source>Verlaufsdatenbank nicht erreichbar – %1 Datensätze warten</source>
        <translation>History database not reachable – %1 records waiting</translation>
    </message>
    <message>
        <source>Verlaufsdatenbank erreichbar – 1 Datensatz wird nachgetragen</source>
        <translation>History database reachable – 1 record being entered</translation>
    </message>
    <message>
        <source>Verlaufsdatenbank erreichbar – %1 Datensätze werden nachgetragen</source>
        <translation>History database reachable – %1 records being entered</translation>
    </message>
</context>
<context>
    <name>CliYield</name>
    <message>
        <source>Stunde</source>
        <translation>Hour</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>Schnittstelle</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Ursache</source>
        <translation>Cause</translation>
    </message>
    <message>
        <source>Zeitraum</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>Geräte</source>
        <translation>Units</translation>
    </message>
    <message>
        <source>bestanden</source>
        <translation>passed</translation>
    </message>
    <message>
        <source>fehlgeschl.</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>unterbr.</source>
        <translation>interr.</translation>
    </message>
    <message>
        <source>1. Durchlauf</source>
        <translation>First pass</translation>
    </message>
    <message>
        <source>Wiederh.</source>
        <translation>Retests</translation>
    </message>
    <message>
        <source>gesamt</source>
        <translation>total</translation>
    </message>
    <message>
        <source>Ursachen der Fehlschläge:</source>
        <translation>Causes of the failed runs:</translation>
    </message>
</context>
<context>
    <name>ComPreSelect</name>
    <message>
        <source>QMZ digitales Messgerät 48x24</source>
        <translation>QMZ digital meter 48x24</translation>
    </message>
    <message>
        <source>gewählte Schnittstelle übernehmen</source>
        <translation>take the chosen port</translation>
    </message>
    <message>
        <source>Auswahl O.K.</source>
        <translation>Selection O.K.</translation>
    </message>
    <message>
        <source>Schnittstelle</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>COM 1</source>
        <translation>COM 1</translation>
    </message>
    <message>
        <source>COM 2</source>
        <translation>COM 2</translation>
    </message>
    <message>
        <source>Hinweis zur Auswahl der Schnittstelle</source>
        <translation>Note on choosing the port</translation>
    </message>
    <message>
        <source>!!! Auswahl der seriellen Schnittstelle !!!

Bevor Sie mit dem Programm arbeiten können, müssen Sie eine freie serielle 
Schnittstelle auswählen, an welche Sie das Programmierinterface 
angeschlossen haben.
Achten Sie darauf, daß auf dem ausgewählten Port kein anderes Gerät (z.B. 
Maus) angeschlossen ist, da dieses sonst evtl. nicht mehr korrekt arbeitet und 
der PC dann neu gestartet werden muß.

Beim Beenden des Programms werden alle Einstellung mit gespeichert und 
beim nächsten Start übernommen. 
Dieses Fenster erscheint danach nicht mehr!</source>
        <translation>!!! Choice of the serial port !!!

Before you can work with the program, you must choose a free serial 
port to which you have connected the programming interface.
Make sure that no other device (e.g. a mouse) is connected to the chosen 
port, as it might otherwise stop working correctly and the PC would 
have to be restarted.

When the program ends, all settings are saved and 
taken over at the next start. 
This window will not appear again!</translation>
    </message>
    <message>
        <source>&amp;Adapter zuordnen...</source>
        <translation>&amp;Assign adapters...</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Weitere Informationen mit „qmz4824 --help“.</source>
        <translation>More information with “qmz4824 --help”.</translation>
    </message>
    <message>
        <source>zu viele Argumente nach „%1“</source>
        <translation>too many arguments after “%1”</translation>
    </message>
    <message>
        <source>unbekannte Option „%1“</source>
        <translation>unknown option “%1”</translation>
    </message>
    <message>
        <source>unbekannter Befehl „%1“</source>
        <translation>unknown command “%1”</translation>
    </message>
    <message>
        <source>Befehle laufen nur im Programm qmz4824</source>
        <translation>Commands run only in the program qmz4824</translation>
    </message>
    <message>
        <source>Schreibfehler</source>
        <translation>write error</translation>
    </message>
    <message>
        <source>Die Ausgabe kann nicht geschrieben werden: %1</source>
        <translation>The output cannot be written: %1</translation>
    </message>
</context>
<context>
    <name>CompareForm</name>
    <message>
        <source>Gerät vergleichen</source>
        <translation>Compare unit</translation>
    </message>
    <message>
        <source>Stand des Vergleichs</source>
        <translation>State of the comparison</translation>
    </message>
    <message>
        <source>Einstellungen von Fenster und Gerät</source>
        <translation>Settings of window and unit</translation>
    </message>
    <message>
        <source>Einstellung</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>Fenster</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>Gerät</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Unterschied</source>
        <translation>Difference</translation>
    </message>
    <message>
        <source>&amp;Erneut lesen</source>
        <translation>Read &amp;again</translation>
    </message>
    <message>
        <source>Das Gerät noch einmal lesen (es wird nichts geschrieben)</source>
        <translation>Read the unit once more (nothing is written)</translation>
    </message>
    <message>
        <source>Werte &amp;übernehmen</source>
        <translation>&amp;Take values</translation>
    </message>
    <message>
        <source>Die Einstellung des Geräts ins Hauptfenster übernehmen, wie „Lesen Geräteparameter“ es tut</source>
        <translation>Take the unit&apos;s settings into the main window, as “Read unit parameters” does</translation>
    </message>
    <message>
        <source>&amp;Schließen</source>
        <translation>&amp;Close</translation>
    </message>
</context>
<context>
    <name>CurveForm</name>
    <message>
        <source>Kennlinie</source>
        <translation>Characteristic curve</translation>
    </message>
    <message>
        <source>Eingangssignal gegen Anzeige, wie die Einstellung im Hauptfenster sie ergibt</source>
        <translation>Input signal against display, as the settings in the main window give it</translation>
    </message>
    <message>
        <source>P1, P2: Skalierpunkte · EIN/AUS: Schaltpunkte des Grenzkontakts · Raute: Testeingang</source>
        <translation>P1, P2: scaling points · ON/OFF: switching points of the limit contact · diamond: test input</translation>
    </message>
    <message>
        <source>&amp;Schließen</source>
        <translation>&amp;Close</translation>
    </message>
</context>
<context>
    <name>DeviceComparison</name>
    <message>
        <source>Es läuft gerade ein anderer Lauf; bitte erst den Assistenten schließen.</source>
        <translation>Another run is under way; please close the wizard first.</translation>
    </message>
    <message>
        <source>Gerät an %1 wird gelesen …</source>
        <translation>Reading the unit on %1 …</translation>
    </message>
    <message>
        <source>%1 kann nicht geöffnet werden (eventuell bereits belegt)</source>
        <translation>%1 cannot be opened (possibly in use)</translation>
    </message>
    <message>
        <source>Das Gerät konnte nicht gelesen werden: %1</source>
        <translation>The unit could not be read: %1</translation>
    </message>
    <message>
        <source>Gerät und Fenster stimmen in allen Einstellungen überein.</source>
        <translation>Unit and window match in every setting.</translation>
    </message>
    <message>
        <source>Gerät und Fenster unterscheiden sich in 1 Einstellung.</source>
        <translation>Unit and window differ in 1 setting.</translation>
    </message>
    <message>
        <source>Gerät und Fenster unterscheiden sich in %1 Einstellungen.</source>
        <translation>Unit and window differ in %1 settings.</translation>
    </message>
</context>
<context>
    <name>FileNames</name>
    <message>
        <source>kein Dateiname</source>
        <translation>no file name</translation>
    </message>
    <message>
        <source>unter dem Namen steht eine symbolische Verknüpfung</source>
        <translation>a symbolic link stands under the name</translation>
    </message>
    <message>
        <source>keine gewöhnliche Datei (FIFO oder Gerät)</source>
        <translation>not a regular file (FIFO or device)</translation>
    </message>
    <message>
        <source>keine gewöhnliche Datei (Ordner, FIFO oder Gerät)</source>
        <translation>not a regular file (folder, FIFO or device)</translation>
    </message>
    <message>
        <source>weder eine gewöhnliche Datei noch ein FIFO</source>
        <translation>neither a regular file nor a FIFO</translation>
    </message>
</context>
<context>
    <name>HistoryForm</name>
    <message>
        <source>Verlauf der Programmierläufe</source>
        <translation>History of programming runs</translation>
    </message>
    <message>
        <source>&amp;Datenbank:</source>
        <translation>&amp;Database:</translation>
    </message>
    <message>
        <source>Verlaufsdatenbank</source>
        <translation>History database</translation>
    </message>
    <message>
        <source>Wohin die Läufe eingetragen werden: leer für die Datei dieses Benutzers, eine andere SQLite-Datei, oder ein PostgreSQL-Server, z. B. postgresql://benutzer@server/qmz4824</source>
        <translation>Where the runs are recorded: empty for this user&apos;s file, another SQLite file, or a PostgreSQL server, e.g. postgresql://user@server/qmz4824</translation>
    </message>
    <message>
        <source>Ü&amp;bernehmen</source>
        <translation>A&amp;pply</translation>
    </message>
    <message>
        <source>Angezeigte Datenbank</source>
        <translation>Database shown</translation>
    </message>
    <message>
        <source>&amp;Gerätekennung enthält:</source>
        <translation>&amp;Unit identity contains:</translation>
    </message>
    <message>
        <source>Filter Gerätekennung</source>
        <translation>Filter unit identity</translation>
    </message>
    <message>
        <source>Zeigt nur Läufe, deren Gerätekennung diesen Text enthält (Groß- und Kleinschreibung gleich)</source>
        <translation>Shows only runs whose unit identity contains this text (upper and lower case alike)</translation>
    </message>
    <message>
        <source>&amp;Aktualisieren</source>
        <translation>&amp;Refresh</translation>
    </message>
    <message>
        <source>&amp;Läufe, neueste zuerst:</source>
        <translation>&amp;Runs, newest first:</translation>
    </message>
    <message>
        <source>Läufe</source>
        <translation>Runs</translation>
    </message>
    <message>
        <source>&amp;Wörter 0 bis 15 des gewählten Laufs:</source>
        <translation>&amp;Words 0 to 15 of the selected run:</translation>
    </message>
    <message>
        <source>Wörter des gewählten Laufs: vorher, geschrieben, zurückgelesen, nachher</source>
        <translation>Words of the selected run: before, written, read back, after</translation>
    </message>
    <message>
        <source>&amp;Einzelheiten des gewählten Laufs:</source>
        <translation>&amp;Details of the selected run:</translation>
    </message>
    <message>
        <source>Einzelheiten des gewählten Laufs</source>
        <translation>Details of the selected run</translation>
    </message>
    <message>
        <source>Anzahl der Läufe</source>
        <translation>Number of runs</translation>
    </message>
    <message>
        <source>&amp;Schließen</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Ansicht des Verlaufs</source>
        <translation>History view</translation>
    </message>
    <message>
        <source>Lä&amp;ufe</source>
        <translation>Run &amp;list</translation>
    </message>
    <message>
        <source>Auswe&amp;rtung</source>
        <translation>&amp;Yield</translation>
    </message>
    <message>
        <source>&amp;Zeitraum:</source>
        <translation>&amp;Time range:</translation>
    </message>
    <message>
        <source>Zeitraum der Auswertung</source>
        <translation>Time range of the yield</translation>
    </message>
    <message>
        <source>Welche Läufe die Auswertung zählt: die in diesem Zeitraum bis jetzt begonnenen</source>
        <translation>Which runs the yield counts: those started in this range up to now</translation>
    </message>
    <message>
        <source>letzte 8 Stunden</source>
        <translation>last 8 hours</translation>
    </message>
    <message>
        <source>letzte 24 Stunden</source>
        <translation>last 24 hours</translation>
    </message>
    <message>
        <source>letzte 7 Tage</source>
        <translation>last 7 days</translation>
    </message>
    <message>
        <source>letzte 30 Tage</source>
        <translation>last 30 days</translation>
    </message>
    <message>
        <source>S&amp;tation:</source>
        <translation>&amp;Station:</translation>
    </message>
    <message>
        <source>Station der Auswertung</source>
        <translation>Station of the yield</translation>
    </message>
    <message>
        <source>Die Läufe aller Stationen oder die einer Station, wie sie im Verlauf heißt</source>
        <translation>The runs of every station or of one station, as the history names it</translation>
    </message>
    <message>
        <source>Erstdurchlauf-Ausbeute</source>
        <translation>First-pass yield</translation>
    </message>
    <message>
        <source>Der Anteil der ersten Durchläufe eines Geräts, die bestanden haben (Läufe ohne Gerätekennung zählen als erste)</source>
        <translation>The share of units&apos; first runs that passed (runs without a unit identity count as first runs)</translation>
    </message>
    <message>
        <source>Läufe im Zeitraum</source>
        <translation>Runs in the range</translation>
    </message>
    <message>
        <source>Bestandene und fehlgeschlagene Läufe je Stunde und Station</source>
        <translation>Passed and failed runs per hour and station</translation>
    </message>
    <message>
        <source>Ursachen der Fehlschläge, häufigste zuerst, mit kumuliertem Anteil</source>
        <translation>Causes of failures, most frequent first, with their cumulative share</translation>
    </message>
</context>
<context>
    <name>HistoryTableModel</name>
    <message>
        <source>unvollständig</source>
        <translation>incomplete</translation>
    </message>
    <message>
        <source>nicht vollständig – das Gerät hält möglicherweise unvollständige Parameter</source>
        <translation>not complete – the unit may hold incomplete parameters</translation>
    </message>
    <message>
        <source>Offset %1, Verstärkung %2</source>
        <translation>Offset %1, gain %2</translation>
    </message>
    <message>
        <source>%1 (Prozess %2)</source>
        <translation>%1 (process %2)</translation>
    </message>
    <message>
        <source>Wort %1: 0x%2</source>
        <translation>Word %1: 0x%2</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abweichungen</source>
        <translation>Differences</translation>
    </message>
    <message>
        <source>Aufruffehler</source>
        <translation>Usage error</translation>
    </message>
    <message>
        <source>Anzeigewert fehlt</source>
        <translation>Displayed value missing</translation>
    </message>
    <message>
        <source>Port nicht verfügbar</source>
        <translation>Port not available</translation>
    </message>
    <message>
        <source>kein Interface</source>
        <translation>no interface</translation>
    </message>
    <message>
        <source>Gerät antwortet nicht</source>
        <translation>Unit does not answer</translation>
    </message>
    <message>
        <source>Übertragung fehlerhaft</source>
        <translation>Transfer failed</translation>
    </message>
    <message>
        <source>Dateifehler</source>
        <translation>File error</translation>
    </message>
    <message>
        <source>Verlauf nicht beschreibbar</source>
        <translation>History not writable</translation>
    </message>
    <message>
        <source>unterbrochen</source>
        <translation>interrupted</translation>
    </message>
    <message>
        <source>abgebrochen</source>
        <translation>cancelled</translation>
    </message>
    <message>
        <source>abgeschlossen</source>
        <translation>complete</translation>
    </message>
    <message>
        <source>Nr.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Beginn</source>
        <translation>Started</translation>
    </message>
    <message>
        <source>Ende</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>Zustand</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Ergebnis</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Meldung</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Schreiben</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>Anzeigewerte</source>
        <translation>Displayed values</translation>
    </message>
    <message>
        <source>Gerätekennung</source>
        <translation>Unit identity</translation>
    </message>
    <message>
        <source>Befehl</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>Bearbeiter</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>Programmversion</source>
        <translation>Program version</translation>
    </message>
    <message>
        <source>Schnittstelle</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Gerät</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Adapter</source>
        <translation>Adapter</translation>
    </message>
    <message>
        <source>Adapter-Seriennummer</source>
        <translation>Adapter serial number</translation>
    </message>
    <message>
        <source>Einstellungsdatei</source>
        <translation>Settings file</translation>
    </message>
    <message>
        <source>Prüfsumme (SHA-256)</source>
        <translation>Checksum (SHA-256)</translation>
    </message>
    <message>
        <source>Konfiguration</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>Vorher</source>
        <translation>Before</translation>
    </message>
    <message>
        <source>Geschrieben</source>
        <translation>Written</translation>
    </message>
    <message>
        <source>Zurückgelesen</source>
        <translation>Read back</translation>
    </message>
    <message>
        <source>Nachher</source>
        <translation>After</translation>
    </message>
    <message>
        <source>Anzeigewert abgelehnt</source>
        <translation>Displayed value refused</translation>
    </message>
</context>
<context>
    <name>LabelPrinting</name>
    <message>
        <source>Geräteetikett QMZ 48x24</source>
        <translation>Unit label QMZ 48x24</translation>
    </message>
    <message>
        <source>Etikett drucken</source>
        <translation>Print label</translation>
    </message>
    <message>
        <source>Das Etikett kann nicht gedruckt werden.</source>
        <translation>The label cannot be printed.</translation>
    </message>
    <message>
        <source>Etikett als PDF speichern</source>
        <translation>Save label as PDF</translation>
    </message>
    <message>
        <source>PDF-Dateien (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
</context>
<context>
    <name>LineControl</name>
    <message>
        <source>Verbindung zu </source>
        <translation>Connection to </translation>
    </message>
    <message>
        <source> unterbrochen</source>
        <translation> lost</translation>
    </message>
    <message>
        <source> kann nicht geöffnet werden</source>
        <translation> cannot be opened</translation>
    </message>
    <message>
        <source>(eventuell bereits belegt)</source>
        <translation>(possibly in use)</translation>
    </message>
</context>
<context>
    <name>ManualForm</name>
    <message>
        <source>QMZ4824 Programmierung - Handbuch</source>
        <translation>QMZ4824 programming - manual</translation>
    </message>
    <message>
        <source>Handbuch</source>
        <translation>Manual</translation>
    </message>
</context>
<context>
    <name>MeterConfiguration</name>
    <message>
        <source>Eingabefehler</source>
        <translation>Input error</translation>
    </message>
    <message>
        <source>Wert war außerhalb des gültigen Bereichs!</source>
        <translation>Value was out of the valid range!</translation>
    </message>
    <message>
        <source>die Eingangswerte müssen unterschiedlich sein!</source>
        <translation>the input values must differ!</translation>
    </message>
    <message>
        <source>Hinweis:</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>die Geräte-Typ-Angabe hat keinen Einfluß auf die Gerätefunktion sondern ist nur eine Hilfsgröße für die Parametereingabe!</source>
        <translation>the device type does not affect what the unit does; it only helps to enter the parameters!</translation>
    </message>
    <message>
        <source>gewähltes Verhalten des Grenzkontaktes:</source>
        <translation>chosen behaviour of the limit contact:</translation>
    </message>
    <message>
        <source>  Kontakt ON bei Anzeige </source>
        <translation>  contact ON at display </translation>
    </message>
    <message>
        <source>  Kontakt OFF bei Anzeige </source>
        <translation>  contact OFF at display </translation>
    </message>
    <message>
        <source>Grenzkontakt deaktiviert!</source>
        <translation>Limit contact deactivated!</translation>
    </message>
    <message>
        <source>keine Berechnung möglich</source>
        <translation>no calculation possible</translation>
    </message>
    <message>
        <source>!!!WARNUNG!!! Werte negativer als -1999 werden am Gerät baurtbedingt ohne MINUS angezeigt !!!</source>
        <translation>!!!WARNING!!! Values below -1999 are shown on the unit without MINUS by design !!!</translation>
    </message>
</context>
<context>
    <name>NumberSyntax</name>
    <message>
        <source>&apos; ist kein gültiger Gleitkommawert.</source>
        <translation>&apos; is not a valid floating-point value.</translation>
    </message>
    <message>
        <source>&apos; ist kein gültiger Integerwert.</source>
        <translation>&apos; is not a valid integer value.</translation>
    </message>
</context>
<context>
    <name>PortAssignment</name>
    <message>
        <source>Adapter zuordnen</source>
        <translation>Assign adapters</translation>
    </message>
    <message>
        <source>&amp;Gefundene serielle Adapter:</source>
        <translation>&amp;Serial adapters found:</translation>
    </message>
    <message>
        <source>Gefundene serielle Adapter</source>
        <translation>Serial adapters found</translation>
    </message>
    <message>
        <source>Gerät</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>by-id-Name</source>
        <translation>by-id name</translation>
    </message>
    <message>
        <source>Beschreibung</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Hersteller</source>
        <translation>Manufacturer</translation>
    </message>
    <message>
        <source>Seriennummer</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>VID:PID</source>
        <translation>VID:PID</translation>
    </message>
    <message>
        <source>Zugriff</source>
        <translation>Access</translation>
    </message>
    <message>
        <source>COM&amp;1:</source>
        <translation>COM&amp;1:</translation>
    </message>
    <message>
        <source>Adapter für COM1</source>
        <translation>Adapter for COM1</translation>
    </message>
    <message>
        <source>COM&amp;2:</source>
        <translation>COM&amp;2:</translation>
    </message>
    <message>
        <source>Adapter für COM2</source>
        <translation>Adapter for COM2</translation>
    </message>
    <message>
        <source>Hinweis</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>&amp;Aktualisieren</source>
        <translation>&amp;Refresh</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1: Simulation (kein Gerät)</source>
        <translation>%1: simulation (no device)</translation>
    </message>
    <message>
        <source>%1: keine Schnittstelle</source>
        <translation>%1: no port</translation>
    </message>
    <message>
        <source>Die Zuordnung kann nicht gespeichert werden: %1 ist nicht beschreibbar.</source>
        <translation>The assignment cannot be saved: %1 is not writable.</translation>
    </message>
</context>
<context>
    <name>PortFailure</name>
    <message>
        <source>„COM-Port Setup“</source>
        <translation>“COM port setup”</translation>
    </message>
    <message>
        <source>vom Prozess %1</source>
        <translation>by process %1</translation>
    </message>
    <message>
        <source>von einem anderen Programm</source>
        <translation>by another program</translation>
    </message>
    <message>
        <source>vom Programm „%1“ (PID %2)</source>
        <translation>by the program “%1” (PID %2)</translation>
    </message>
    <message>
        <source>vom Programm „%1“</source>
        <translation>by the program “%1”</translation>
    </message>
    <message>
        <source>Ursache: keine Schnittstelle gewählt – unter %1 COM1 oder COM2 wählen</source>
        <translation>Cause: no port chosen – choose COM1 or COM2 under %1</translation>
    </message>
    <message>
        <source>Ursache: „%1“ ist weder COM1 noch COM2 – unter %2 COM1 oder COM2 wählen</source>
        <translation>Cause: “%1” is neither COM1 nor COM2 – choose COM1 or COM2 under %2</translation>
    </message>
    <message>
        <source>Ursache: %1 ist nicht vorhanden – Adapter anstecken oder unter %2 einen anderen Adapter zuordnen</source>
        <translation>Cause: %1 does not exist – plug in the adapter or assign another adapter under %2</translation>
    </message>
    <message>
        <source>Ursache: keine Berechtigung für %1 – die Zugriffsrechte des Geräts prüfen (ls -l %1)</source>
        <translation>Cause: no permission for %1 – check the device&apos;s access rights (ls -l %1)</translation>
    </message>
    <message>
        <source>Ursache: keine Berechtigung für %1 – Benutzer zur Gruppe %2 hinzufügen (sudo adduser $USER %2) und neu anmelden</source>
        <translation>Cause: no permission for %1 – add the user to the group %2 (sudo adduser $USER %2) and log in again</translation>
    </message>
    <message>
        <source>Ursache: %1 wird von ModemManager belegt, der den Adapter für ein Modem hält – ModemManager beenden (sudo systemctl stop ModemManager) und den Adapter neu anstecken</source>
        <translation>Cause: %1 is held by ModemManager, which takes the adapter for a modem – stop ModemManager (sudo systemctl stop ModemManager) and plug the adapter in again</translation>
    </message>
    <message>
        <source>Ursache: %1 wird von brltty (Braillezeilen-Dienst) belegt – ohne Braillezeile brltty entfernen (sudo apt remove brltty) und den Adapter neu anstecken</source>
        <translation>Cause: %1 is held by brltty (the braille display service) – without a braille display remove brltty (sudo apt remove brltty) and plug the adapter in again</translation>
    </message>
    <message>
        <source>Ursache: %1 wird %2 belegt – dieses Programm beenden oder unter %3 einen anderen Adapter zuordnen</source>
        <translation>Cause: %1 is held %2 – end that program or assign another adapter under %3</translation>
    </message>
    <message>
        <source>Ursache: %1 kann die Steuerleitungen DTR und RTS nicht schalten – einen Adapter mit DTR und RTS verwenden</source>
        <translation>Cause: %1 cannot switch the control lines DTR and RTS – use an adapter with DTR and RTS</translation>
    </message>
    <message>
        <source>Ursache: %1 ist keine serielle Schnittstelle – unter %2 einen Adapter zuordnen</source>
        <translation>Cause: %1 is not a serial port – assign an adapter under %2</translation>
    </message>
    <message>
        <source>Ursache: %1 lässt sich nicht benutzen – Adapter neu anstecken</source>
        <translation>Cause: %1 cannot be used – plug the adapter in again</translation>
    </message>
    <message>
        <source>Ursache: %1 lässt sich nicht benutzen (%2) – Adapter neu anstecken</source>
        <translation>Cause: %1 cannot be used (%2) – plug the adapter in again</translation>
    </message>
</context>
<context>
    <name>ProgramForm</name>
    <message>
        <source>QMZ digitales Messgerät 48x24</source>
        <translation>QMZ digital meter 48x24</translation>
    </message>
    <message>
        <source>Aufgabe:</source>
        <translation>Task:</translation>
    </message>
    <message>
        <source>Tätigkeit:</source>
        <translation>Activity:</translation>
    </message>
    <message>
        <source>Weiter</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Bitte Anzeige am Gerät ablesen:</source>
        <translation>Please read the display on the unit:</translation>
    </message>
    <message>
        <source>Abgelesene Anzeige</source>
        <translation>Display read</translation>
    </message>
    <message>
        <source>den Wert eingeben, den das Gerät anzeigt, und mit der Eingabetaste bestätigen</source>
        <translation>enter the value the unit shows and confirm with Enter</translation>
    </message>
    <message>
        <source> 0000</source>
        <translation> 0000</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Meldungen</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Fortschritt und Ergebnis der Übertragung</source>
        <translation>Progress and result of the transfer</translation>
    </message>
    <message>
        <source>nochmal</source>
        <translation>again</translation>
    </message>
    <message>
        <source>fertig</source>
        <translation>done</translation>
    </message>
</context>
<context>
    <name>QMZ1Help</name>
    <message>
        <source>QMZ digitales Messgerät 48x24 - Hilfe</source>
        <translation>QMZ digital meter 48x24 - Help</translation>
    </message>
    <message>
        <source>zurück zum Hauptfenster</source>
        <translation>back to the main window</translation>
    </message>
    <message>
        <source>Zurück</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Hilfetext</source>
        <translation>Help text</translation>
    </message>
    <message>
        <source>HILFE - derzeit noch nicht verfügbar!
 
Bitte beachten sie vorerst die Kontexthilfe im unteren gelben Feld, wenn
Sie mit der Maus über die Eingabefelder fahren.

Software-Updates:
Neue Versionen dieses Programms erhalten Sie kostenlos auf unserer
Internetseite www.example.com im Bereich &quot;Download&quot; oder auf
Anfrage per E-Mail bei unserem Kundendienst. Bitte geben Sie dabei
die Versionsnummer an (Menü &quot;Hilfe&quot; - &quot;About&quot;).

Kontakt:
QMZ Messtechnik GmbH
Musterstraße 12
12345 Musterstadt
Telefon: +49 (0)123 4567-0
Telefax: +49 (0)123 4567-99
E-Mail:  support@example.com
Internet: www.example.com</source>
        <translation>HELP - not available yet!
 
For now please use the context help in the yellow field at the bottom, shown when
you move the mouse over the input fields.

Software updates:
New versions of this program are available free of charge on our
website www.example.com in the &quot;Download&quot; section or on
request by e-mail from our customer service. Please state
the version number (menu &quot;Help&quot; - &quot;About&quot;).

Contact:
QMZ Messtechnik GmbH
Musterstrasse 12
12345 Musterstadt, Germany
Phone: +49 (0)123 4567-0
Fax: +49 (0)123 4567-99
E-mail:  support@example.com
Web: www.example.com</translation>
    </message>
</context>
<context>
    <name>QMZ1about</name>
    <message>
        <source>QMZ digitales Messgerät 48x24  Programmierung - Info</source>
        <translation>QMZ digital meter 48x24  Programming - Info</translation>
    </message>
    <message>
        <source>Programmname:</source>
        <translation>Program name:</translation>
    </message>
    <message>
        <source>QMZ4824</source>
        <translation>QMZ4824</translation>
    </message>
    <message>
        <source>Programmcode:</source>
        <translation>Program code:</translation>
    </message>
    <message>
        <source>482404</source>
        <translation>482404</translation>
    </message>
    <message>
        <source>Versionsnummer:</source>
        <translation>Version number:</translation>
    </message>
    <message>
        <source>0.4</source>
        <translation>0.4</translation>
    </message>
    <message>
        <source>entwickelt für:</source>
        <translation>developed for:</translation>
    </message>
    <message>
        <source>QMZ Messtechnik GmbH</source>
        <translation>QMZ Messtechnik GmbH</translation>
    </message>
    <message>
        <source>Musterstraße 12</source>
        <translation>Musterstrasse 12</translation>
    </message>
    <message>
        <source>D-12345 Musterstadt</source>
        <translation>12345 Musterstadt, Germany</translation>
    </message>
    <message>
        <source>Tel.: +49 (0)123 4567-0</source>
        <translation>Phone: +49 (0)123 4567-0</translation>
    </message>
    <message>
        <source>Fax: +49 (0)123 4567-99</source>
        <translation>Fax: +49 (0)123 4567-99</translation>
    </message>
    <message>
        <source>www.example.com</source>
        <translation>www.example.com</translation>
    </message>
    <message>
        <source>E-Mail: support@example.com</source>
        <translation>E-mail: support@example.com</translation>
    </message>
    <message>
        <source>Web: www.example.com</source>
        <translation>Web: www.example.com</translation>
    </message>
    <message>
        <source>Autor: QMZ Entwicklung, 05/2024</source>
        <translation>Author: QMZ development, 05/2024</translation>
    </message>
    <message>
        <source>zurück zum Hauptfenster</source>
        <translation>back to the main window</translation>
    </message>
    <message>
        <source>Zurück</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>QMZCom</name>
    <message>
        <source>Quelbs happy communication</source>
        <translation>Quelbs happy communication</translation>
    </message>
    <message>
        <source>Übertragungsstatus</source>
        <translation>Transfer status</translation>
    </message>
    <message>
        <source>TransferMemo</source>
        <translation>TransferMemo</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Übertragungsfortschritt</source>
        <translation>Transfer progress</translation>
    </message>
    <message>
        <source>%p%</source>
        <translation>%p%</translation>
    </message>
</context>
<context>
    <name>RealSerialPort</name>
    <message>
        <source>Verbindung unterbrochen</source>
        <translation>Connection lost</translation>
    </message>
</context>
<context>
    <name>RecordCause</name>
    <message>
        <source>erfolgreich</source>
        <translation>succeeded</translation>
    </message>
    <message>
        <source>Zurückgelesen weicht vom Geschriebenen ab</source>
        <translation>read back differs from written</translation>
    </message>
    <message>
        <source>Schnittstelle nicht verfügbar</source>
        <translation>port unavailable</translation>
    </message>
    <message>
        <source>kein Interface</source>
        <translation>no interface</translation>
    </message>
    <message>
        <source>Messgerät antwortet nicht</source>
        <translation>meter does not answer</translation>
    </message>
    <message>
        <source>Übertragung gestört</source>
        <translation>transfer failed</translation>
    </message>
    <message>
        <source>Einstellung nicht programmierbar</source>
        <translation>settings not programmable</translation>
    </message>
    <message>
        <source>Assistent vor dem Ende geschlossen</source>
        <translation>wizard closed before the end</translation>
    </message>
    <message>
        <source>Assistent beim Schreiben geschlossen</source>
        <translation>wizard closed while writing</translation>
    </message>
    <message>
        <source>Lauf unterbrochen</source>
        <translation>run interrupted</translation>
    </message>
    <message>
        <source>Programm während des Laufs beendet</source>
        <translation>program ended during the run</translation>
    </message>
    <message>
        <source>Wörter vorher nicht eingetragen</source>
        <translation>words before not recorded</translation>
    </message>
    <message>
        <source>Prozess besteht nicht mehr</source>
        <translation>process gone</translation>
    </message>
    <message>
        <source>Meldung des Befehls</source>
        <translation>message of the command</translation>
    </message>
    <message>
        <source>ohne Ursache im Verlauf</source>
        <translation>no cause on record</translation>
    </message>
    <message>
        <source>unbekannt (%1)</source>
        <translation>unknown (%1)</translation>
    </message>
</context>
<context>
    <name>RecordSpool</name>
    <message>
        <source>%1 (Zwischenspeicher %2): %3</source>
        <translation>%1 (spool %2): %3</translation>
    </message>
    <message>
        <source>Der Zwischenspeicher der Datensätze kann nicht geöffnet werden</source>
        <translation>The spool of the records cannot be opened</translation>
    </message>
    <message>
        <source>keine gewöhnliche Datei</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>der Ordner %1 kann nicht angelegt werden</source>
        <translation>the folder %1 cannot be created</translation>
    </message>
    <message>
        <source>Der Datensatz kann nicht zwischengespeichert werden</source>
        <translation>The record cannot be spooled</translation>
    </message>
    <message>
        <source>Eintrag %1 fehlt</source>
        <translation>entry %1 is missing</translation>
    </message>
    <message>
        <source>Der Zwischenspeicher kann nicht gelesen werden</source>
        <translation>The spool cannot be read</translation>
    </message>
    <message>
        <source>Der Zwischenspeicher kann nicht nachgetragen werden</source>
        <translation>The spool cannot be updated</translation>
    </message>
</context>
<context>
    <name>RecordStore</name>
    <message>
        <source>%1 ist keine Datenbank-Adresse; erwartet: postgresql://BENUTZER@RECHNER:PORT/DATENBANK</source>
        <translation>%1 is not a database address; expected: postgresql://USER@HOST:PORT/DATABASE</translation>
    </message>
    <message>
        <source>%1 ist keine Datenbank-Adresse; erwartet: eine Datei, sqlite:DATEI oder postgresql://BENUTZER@RECHNER:PORT/DATENBANK</source>
        <translation>%1 is not a database address; expected: a file, sqlite:FILE or postgresql://USER@HOST:PORT/DATABASE</translation>
    </message>
    <message>
        <source>%1 (Verlaufsdatenbank %2): %3</source>
        <translation>%1 (history database %2): %3</translation>
    </message>
    <message>
        <source>Die Verlaufsdatenbank kann nicht geöffnet werden</source>
        <translation>The history database cannot be opened</translation>
    </message>
    <message>
        <source>der Qt-SQL-Treiber %1 fehlt (Paket libqt6sql6-%2)</source>
        <translation>the Qt SQL driver %1 is missing (package libqt6sql6-%2)</translation>
    </message>
    <message>
        <source>Die Verlaufsdatenbank kann nicht angelegt werden</source>
        <translation>The history database cannot be created</translation>
    </message>
    <message>
        <source>der Ordner %1 kann nicht angelegt werden</source>
        <translation>the folder %1 cannot be created</translation>
    </message>
    <message>
        <source>Die Verlaufsdatenbank ist nicht erreichbar</source>
        <translation>The history database cannot be reached</translation>
    </message>
    <message>
        <source>Die Verlaufsdatenbank kann nicht gesperrt werden</source>
        <translation>The history database cannot be locked</translation>
    </message>
    <message>
        <source>Die Verlaufsdatenbank kann nicht gelesen werden</source>
        <translation>The history database cannot be read</translation>
    </message>
    <message>
        <source>Die Verlaufsdatenbank ist von einem neueren Programm</source>
        <translation>The history database is from a newer program</translation>
    </message>
    <message>
        <source>Schema-Version %1, dieses Programm kennt bis %2; bitte das Programm aktualisieren</source>
        <translation>schema version %1, this program knows up to %2; please update the program</translation>
    </message>
    <message>
        <source>Die Verlaufsdatenbank kann nicht auf Version %1 gebracht werden</source>
        <translation>The history database cannot be brought to version %1</translation>
    </message>
    <message>
        <source>Der Lauf kann nicht eingetragen werden</source>
        <translation>The run cannot be recorded</translation>
    </message>
    <message>
        <source>Die Wörter vorher können nicht eingetragen werden</source>
        <translation>The words before cannot be recorded</translation>
    </message>
    <message>
        <source>Eintrag %1 fehlt</source>
        <translation>Entry %1 is missing</translation>
    </message>
    <message>
        <source>Die Anzeigewerte können nicht eingetragen werden</source>
        <translation>The displayed values cannot be recorded</translation>
    </message>
    <message>
        <source>Der Lauf kann nicht abgeschlossen werden</source>
        <translation>The run cannot be completed</translation>
    </message>
    <message>
        <source>Der Verlauf kann nicht gelesen werden</source>
        <translation>The history cannot be read</translation>
    </message>
    <message>
        <source>Kein Eintrag %1</source>
        <translation>No entry %1</translation>
    </message>
    <message>
        <source>die Nummer steht nicht im Verlauf</source>
        <translation>the number is not in the history</translation>
    </message>
    <message>
        <source>Der Lauf endete ohne Abschluss: sein Prozess besteht nicht mehr (abgestürzt, hart beendet oder Stromausfall)</source>
        <translation>The run ended without completion: its process no longer exists (crashed, killed or power failure)</translation>
    </message>
    <message>
        <source>Der Verlauf kann nicht nachgetragen werden</source>
        <translation>The history cannot be updated</translation>
    </message>
    <message>
        <source>%1 ist keine gewöhnliche Datei</source>
        <translation>%1 is not a regular file</translation>
    </message>
    <message>
        <source>der Ordner %1 besteht nicht</source>
        <translation>the folder %1 does not exist</translation>
    </message>
    <message>
        <source>Die Läufe des Geräts können nicht gelesen werden</source>
        <translation>The unit&apos;s runs cannot be read</translation>
    </message>
    <message>
        <source>Die Seriennummer %1 endet nicht auf eine Zahl</source>
        <translation>The serial %1 does not end in a number</translation>
    </message>
    <message>
        <source>Die nächste Seriennummer kann nicht vergeben werden</source>
        <translation>The next serial cannot be handed out</translation>
    </message>
    <message>
        <source>Die Seriennummern nach %1 sind aufgebraucht</source>
        <translation>The serials after %1 have run out</translation>
    </message>
    <message>
        <source>Die Ausbeute kann nicht aus dem Verlauf gelesen werden</source>
        <translation>The yield cannot be read from the history</translation>
    </message>
    <message>
        <source>Die Verlaufsdatenbank %1 wurde entfernt oder ersetzt, seit sie geöffnet wurde</source>
        <translation>The history database %1 was removed or replaced since it was opened</translation>
    </message>
    <message>
        <source>Die Verlaufsdatenbank %1 wurde während des Laufs entfernt oder ersetzt</source>
        <translation>The history database %1 was removed or replaced during the run</translation>
    </message>
</context>
<context>
    <name>RecordVerdict</name>
    <message>
        <source>Ergebnis „%1“</source>
        <translation>result “%1”</translation>
    </message>
    <message>
        <source>Übertragung geprüft, nicht zurückgelesen</source>
        <translation>Transfer checked, not read back</translation>
    </message>
    <message>
        <source>Der Eintrag enthält keine geschriebenen Wörter: nicht geprüft</source>
        <translation>The entry holds no words written: not checked</translation>
    </message>
    <message>
        <source>Der Lauf wurde nicht abgeschlossen (noch im Gange oder ohne Abschluss beendet)</source>
        <translation>The run was not completed (still under way, or ended without completing)</translation>
    </message>
    <message>
        <source>Der Lauf hat das Gerät nicht erreicht: %1</source>
        <translation>The run never reached the unit: %1</translation>
    </message>
</context>
<context>
    <name>RunProgress</name>
    <message>
        <source>Gerät auslesen</source>
        <translation>Read the unit</translation>
    </message>
    <message>
        <source>Messgerät ausschalten vor dem Schreiben</source>
        <translation>Switching the meter off before the write</translation>
    </message>
    <message>
        <source>Parameter schreiben</source>
        <translation>Writing the parameters</translation>
    </message>
    <message>
        <source>Offset-Abgleich: Anzeigewert abwarten</source>
        <translation>Offset adjustment: waiting for the displayed value</translation>
    </message>
    <message>
        <source>Offset-Abgleich schreiben</source>
        <translation>Writing the offset adjustment</translation>
    </message>
    <message>
        <source>Skalier-Abgleich: Anzeigewert abwarten</source>
        <translation>Scaling adjustment: waiting for the displayed value</translation>
    </message>
    <message>
        <source>Skalier-Abgleich schreiben</source>
        <translation>Writing the scaling adjustment</translation>
    </message>
    <message>
        <source>Messgerät neu starten vor dem Zurücklesen</source>
        <translation>Restarting the meter before the read-back</translation>
    </message>
    <message>
        <source>Zurücklesen</source>
        <translation>Reading back</translation>
    </message>
    <message>
        <source>Messgerät neu starten</source>
        <translation>Restarting the meter</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>qmz4824: %1  %2</source>
        <translation>qmz4824: %1  %2</translation>
    </message>
    <message>
        <source> (%1 dauerte %2)</source>
        <translation> (%1 took %2)</translation>
    </message>
    <message>
        <source>qmz4824: %1  Ende</source>
        <translation>qmz4824: %1  end</translation>
    </message>
</context>
<context>
    <name>RunRecorder</name>
    <message>
        <source>beim Schreiben</source>
        <translation>while writing</translation>
    </message>
    <message>
        <source>beim Zurücklesen nach dem Schreiben</source>
        <translation>while reading back after the write</translation>
    </message>
    <message>
        <source>beim Lesen</source>
        <translation>while reading</translation>
    </message>
    <message>
        <source>%1 (%2: %3 von %4 Bytes empfangen)</source>
        <translation>%1 (%2: %3 of %4 bytes received)</translation>
    </message>
    <message>
        <source>%1 (%2: %3 Bytes empfangen, %4 erwartet)</source>
        <translation>%1 (%2: %3 bytes received, %4 expected)</translation>
    </message>
    <message>
        <source>Übertragung beim Schreiben abgebrochen: </source>
        <translation>Write transfer stopped: </translation>
    </message>
    <message>
        <source>Zurückgelesen weicht vom Geschriebenen ab in Wort %1</source>
        <translation>Read back differs from what was written in word %1</translation>
    </message>
    <message>
        <source>%1 kann nicht geöffnet werden (eventuell bereits belegt)</source>
        <translation>%1 cannot be opened (possibly in use)</translation>
    </message>
    <message>
        <source>Assistent während des Schreibens geschlossen: das Gerät hält möglicherweise unvollständige Parameter</source>
        <translation>Wizard closed during the write: the unit may hold incomplete parameters</translation>
    </message>
    <message>
        <source>Assistent vor dem Ende des Laufs geschlossen</source>
        <translation>Wizard closed before the end of the run</translation>
    </message>
    <message>
        <source>Lauf unterbrochen</source>
        <translation>Run interrupted</translation>
    </message>
    <message>
        <source>Das Programm wurde während des Laufs beendet</source>
        <translation>The program was ended during the run</translation>
    </message>
    <message>
        <source>Vor dem Schreiben abgebrochen, da die gelesenen Wörter nicht in den Verlauf eingetragen werden konnten (%1)</source>
        <translation>Stopped before the write because the words read could not be entered in the history (%1)</translation>
    </message>
    <message>
        <source>Der Lauf wurde vor dem Schreiben abgebrochen, das Gerät ist unverändert: die gelesenen Wörter können nicht in den Verlauf eingetragen werden.

%1</source>
        <translation>The run was stopped before the write, the unit is unchanged: the words read cannot be entered in the history.

%1</translation>
    </message>
    <message>
        <source>Der Lauf ist im Verlauf nicht abgeschlossen (Eintrag %1 bleibt unvollständig).

%2</source>
        <translation>The run is not completed in the history (entry %1 stays incomplete).

%2</translation>
    </message>
</context>
<context>
    <name>SettingRows</name>
    <message>
        <source>keine Berechnung möglich</source>
        <translation>no calculation possible</translation>
    </message>
    <message>
        <source>%1 bis %2 (Eingang 0 bis %3)</source>
        <translation>%1 to %2 (input 0 to %3)</translation>
    </message>
    <message>
        <source>Code %1 (ungültig)</source>
        <translation>code %1 (invalid)</translation>
    </message>
    <message>
        <source>ohne (Anzeige 8888)</source>
        <translation>none (display 8888)</translation>
    </message>
    <message>
        <source>Anzeige %1</source>
        <translation>display %1</translation>
    </message>
    <message>
        <source>geschlossen unterhalb der Grenze (gwinv)</source>
        <translation>closed below the limit (gwinv)</translation>
    </message>
    <message>
        <source>deaktiviert (gwno)</source>
        <translation>deactivated (gwno)</translation>
    </message>
    <message>
        <source>geschlossen oberhalb der Grenze (gwnorm)</source>
        <translation>closed above the limit (gwnorm)</translation>
    </message>
    <message>
        <source>+ (negative Werte als 0)</source>
        <translation>+ (negative values as 0)</translation>
    </message>
    <message>
        <source>+ / - (positive und negative Werte)</source>
        <translation>+ / - (positive and negative values)</translation>
    </message>
    <message>
        <source>Gerätetyp</source>
        <translation>Device type</translation>
    </message>
    <message>
        <source>keine Angabe</source>
        <translation>not given</translation>
    </message>
    <message>
        <source>Dezimalpunkt</source>
        <translation>Decimal point</translation>
    </message>
    <message>
        <source>Skalierpunkt 1</source>
        <translation>Scaling point 1</translation>
    </message>
    <message>
        <source>Skalierpunkt 2</source>
        <translation>Scaling point 2</translation>
    </message>
    <message>
        <source>Anzeigebereich</source>
        <translation>Display range</translation>
    </message>
    <message>
        <source>Grenzkontakt</source>
        <translation>Limit contact</translation>
    </message>
    <message>
        <source>Schaltpunkt EIN</source>
        <translation>Switching point ON</translation>
    </message>
    <message>
        <source>Schaltpunkt AUS</source>
        <translation>Switching point OFF</translation>
    </message>
    <message>
        <source>Polarität</source>
        <translation>Polarity</translation>
    </message>
</context>
<context>
    <name>SettingsCheck</name>
    <message>
        <source>Zeile %1 (%2): %3</source>
        <translation>Line %1 (%2): %3</translation>
    </message>
    <message>
        <source>„%1“</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>Dezimalpunkt</source>
        <translation>Decimal point</translation>
    </message>
    <message>
        <source> ist keine ganze Zahl</source>
        <translation> is not an integer</translation>
    </message>
    <message>
        <source>%1 ist keine Stellung des Dezimalpunkts (0 bis 4)</source>
        <translation>%1 is not a decimal point position (0 to 4)</translation>
    </message>
    <message>
        <source>Gerätetyp</source>
        <translation>Device type</translation>
    </message>
    <message>
        <source>%1 ist kein Gerätetyp (0 bis 5); ohne Gerätetyp ist der Eingangsbereich unbekannt – keine Berechnung möglich</source>
        <translation>%1 is not a device type (0 to 5); without a device type the input range is unknown – no calculation possible</translation>
    </message>
    <message>
        <source> ist keine Zahl</source>
        <translation> is not a number</translation>
    </message>
    <message>
        <source>Zeilen 6 und 8 (Eingangswerte 1 und 2, Skalin1 und Skalin2): gleiche Eingangswerte – keine Berechnung möglich</source>
        <translation>Lines 6 and 8 (input values 1 and 2, Skalin1 and Skalin2): equal input values – no calculation possible</translation>
    </message>
    <message>
        <source>Zeilen 6 bis 9 (Skalierung): die Anzeigewerte liegen außerhalb jedes Bereichs – keine Berechnung möglich</source>
        <translation>Lines 6 to 9 (scaling): the display values are outside any range – no calculation possible</translation>
    </message>
</context>
<context>
    <name>SettingsDialogs</name>
    <message>
        <source>Einstellung dig. Messgerät  *.dig</source>
        <translation>Settings dig. meter  *.dig</translation>
    </message>
    <message>
        <source>Alle Dateien  *.*</source>
        <translation>All files  *.*</translation>
    </message>
    <message>
        <source>Bestätigung</source>
        <translation>Confirmation</translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>Die Datei %1 kann nicht geöffnet werden.</source>
        <translation>The file %1 cannot be opened.</translation>
    </message>
    <message>
        <source>Die Datei %1 kann nicht geschrieben werden.</source>
        <translation>The file %1 cannot be written.</translation>
    </message>
</context>
<context>
    <name>SettingsSession</name>
    <message>
        <source>Die Datei %1  existiert bereits !!!  Überschreiben ?</source>
        <translation>The file %1  already exists !!!  Overwrite ?</translation>
    </message>
    <message>
        <source>Einstellungen wurden gespeichert</source>
        <translation>Settings were saved</translation>
    </message>
    <message>
        <source>Einstellungen geladen</source>
        <translation>Settings loaded</translation>
    </message>
</context>
<context>
    <name>SimulatedMeterView</name>
    <message>
        <source>Simuliertes Messgerät</source>
        <translation>Simulated meter</translation>
    </message>
    <message>
        <source>Anzeige des simulierten Messgeräts: </source>
        <translation>Display of the simulated meter: </translation>
    </message>
</context>
<context>
    <name>StationEvents</name>
    <message>
        <source>in Ordnung</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>Nicht gestartet</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>Wartet auf Gerät</source>
        <translation>Waiting for a unit</translation>
    </message>
    <message>
        <source>Programmiert</source>
        <translation>Programmed</translation>
    </message>
    <message>
        <source>In Ordnung</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Gerät abnehmen</source>
        <translation>Remove the unit</translation>
    </message>
    <message>
        <source>Schnittstelle gestört</source>
        <translation>Port in trouble</translation>
    </message>
    <message>
        <source>Angehalten</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>Wartet auf das Schreiben</source>
        <translation>Waiting to write</translation>
    </message>
    <message>
        <source>Wartet auf den Anzeigewert</source>
        <translation>Waiting for the displayed value</translation>
    </message>
    <message>
        <source>Neustart des Geräts</source>
        <translation>Restarting the unit</translation>
    </message>
    <message>
        <source>Liest zurück</source>
        <translation>Reading back</translation>
    </message>
    <message>
        <source>Geräte: %1 · in Ordnung: %2 · Fehler: %3</source>
        <translation>Units: %1 · OK: %2 · failed: %3</translation>
    </message>
    <message>
        <source>Noch kein Gerät</source>
        <translation>No unit yet</translation>
    </message>
    <message>
        <source>Eintrag Nr. %1</source>
        <translation>Entry no. %1</translation>
    </message>
    <message>
        <source>ohne Eintrag</source>
        <translation>no entry</translation>
    </message>
    <message>
        <source>Letztes Gerät: %1 – %2</source>
        <translation>Last unit: %1 – %2</translation>
    </message>
    <message>
        <source>Station beendet: %1 %2, %3 in Ordnung, %4 Fehler</source>
        <translation>Station ended: %1 %2, %3 OK, %4 failed</translation>
    </message>
    <message>
        <source>Gerät</source>
        <translation>unit</translation>
    </message>
    <message>
        <source>Geräte</source>
        <translation>units</translation>
    </message>
    <message>
        <source>Beginnt</source>
        <translation>Starting</translation>
    </message>
    <message>
        <source>Liest</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>Schreibt</source>
        <translation>Writing</translation>
    </message>
    <message>
        <source>Fertig</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Fehlgeschlagen</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>Beendet</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>unterbrochen</source>
        <translation>interrupted</translation>
    </message>
    <message>
        <source>bereits bestanden</source>
        <translation>passed before</translation>
    </message>
    <message>
        <source>Unterbrochen</source>
        <translation>Interrupted</translation>
    </message>
    <message>
        <source>Bereits bestanden</source>
        <translation>Passed before</translation>
    </message>
    <message>
        <source>Programmiere …</source>
        <translation>Programming …</translation>
    </message>
    <message>
        <source>Seriennummer scannen</source>
        <translation>Scan the serial number</translation>
    </message>
    <message>
        <source>Station gestört</source>
        <translation>Station in trouble</translation>
    </message>
    <message>
        <source> · unterbrochen: %1</source>
        <translation> · interrupted: %1</translation>
    </message>
    <message>
        <source> · Station gestört: %1</source>
        <translation> · station in trouble: %1</translation>
    </message>
    <message>
        <source>%1 · Versuch %2</source>
        <translation>%1 · attempt %2</translation>
    </message>
    <message>
        <source>, %1 unterbrochen</source>
        <translation>, %1 interrupted</translation>
    </message>
    <message>
        <source>, Station gestört: %1</source>
        <translation>, station in trouble: %1</translation>
    </message>
    <message>
        <source>%1 %2 %</source>
        <translation>%1 %2%</translation>
    </message>
    <message>
        <source>Gerät möglicherweise unvollständig programmiert – prüfen</source>
        <translation>Unit possibly not completely programmed – check it</translation>
    </message>
    <message>
        <source>Eintrag wartet</source>
        <translation>entry waiting</translation>
    </message>
</context>
<context>
    <name>StationForm</name>
    <message>
        <source>Station – Geräte programmieren</source>
        <translation>Station – program units</translation>
    </message>
    <message>
        <source>&amp;Einstellungsdatei:</source>
        <translation>Settings &amp;file:</translation>
    </message>
    <message>
        <source>Einstellungsdatei</source>
        <translation>Settings file</translation>
    </message>
    <message>
        <source>Die Einstellung (*.dig), die in jedes aufgesteckte Gerät programmiert wird</source>
        <translation>The settings (*.dig) programmed into every unit put on</translation>
    </message>
    <message>
        <source>Einstellungsdatei (*.dig) wählen</source>
        <translation>Choose the settings file (*.dig)</translation>
    </message>
    <message>
        <source>&amp;Durchsuchen...</source>
        <translation>&amp;Browse...</translation>
    </message>
    <message>
        <source>Einstellungsdatei wählen</source>
        <translation>Choose settings file</translation>
    </message>
    <message>
        <source>Sch&amp;nittstellen:</source>
        <translation>&amp;Ports:</translation>
    </message>
    <message>
        <source>Schnittstellen</source>
        <translation>Ports</translation>
    </message>
    <message>
        <source>Eine bis acht Schnittstellen, durch Leerzeichen getrennt, z. B. COM1 COM2 /dev/ttyUSB2</source>
        <translation>One to eight ports, separated by blanks, e.g. COM1 COM2 /dev/ttyUSB2</translation>
    </message>
    <message>
        <source>COM1</source>
        <translation>COM1</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>Station starten</source>
        <translation>Start the station</translation>
    </message>
    <message>
        <source>S&amp;topp</source>
        <translation>S&amp;top</translation>
    </message>
    <message>
        <source>Station anhalten</source>
        <translation>Stop the station</translation>
    </message>
    <message>
        <source>Stationsmeldung</source>
        <translation>Station message</translation>
    </message>
    <message>
        <source>S&amp;chließen</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Se&amp;riennummer:</source>
        <translation>Se&amp;rial number:</translation>
    </message>
    <message>
        <source>Seriennummer</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Scannen oder tippen, dann Enter: die Seriennummer wartet, bis das nächste Gerät gefunden wird</source>
        <translation>Scan or type, then Enter: the serial number waits until the next unit is found</translation>
    </message>
    <message>
        <source>Was der Scanner liest; Enter stellt die Seriennummer in die Warteschlange. Das nächste Gerät, das eine Schnittstelle findet, nimmt die älteste.</source>
        <translation>What the scanner reads; Enter puts the serial number in the queue. The next unit a port finds takes the oldest.</translation>
    </message>
    <message>
        <source>Seriennummer scannen oder tippen, Enter</source>
        <translation>Scan or type the serial number, Enter</translation>
    </message>
    <message>
        <source>Auf Seriennummer &amp;warten</source>
        <translation>&amp;Wait for the serial number</translation>
    </message>
    <message>
        <source>Ein gefundenes Gerät wird erst programmiert, wenn seine Seriennummer gescannt ist</source>
        <translation>A unit found is programmed only once its serial number is scanned</translation>
    </message>
    <message>
        <source>Ein gefundenes Gerät wartet ungeschrieben, bis eine Seriennummer gescannt ist</source>
        <translation>A unit found waits, unwritten, until a serial number is scanned</translation>
    </message>
    <message>
        <source>Wartesc&amp;hlange:</source>
        <translation>&amp;Queue:</translation>
    </message>
    <message>
        <source>Wartende Seriennummern</source>
        <translation>Waiting serial numbers</translation>
    </message>
    <message>
        <source>Die gescannten Seriennummern, die älteste zuerst; das nächste gefundene Gerät nimmt die erste</source>
        <translation>The scanned serial numbers, oldest first; the next unit found takes the first</translation>
    </message>
    <message>
        <source>Die gescannten Seriennummern, die noch auf ein Gerät warten, die älteste zuerst</source>
        <translation>The scanned serial numbers still waiting for a unit, oldest first</translation>
    </message>
    <message>
        <source>&amp;Auftrag:</source>
        <translation>Work &amp;order:</translation>
    </message>
    <message>
        <source>Auftrag</source>
        <translation>Work order</translation>
    </message>
    <message>
        <source>Der Auftrag (z. B. die Fertigungsauftragsnummer), der mit jedem Gerät im Verlauf steht</source>
        <translation>The work order (e.g. the production order number) recorded with every unit in the history</translation>
    </message>
    <message>
        <source>ohne Auftrag</source>
        <translation>no work order</translation>
    </message>
    <message>
        <source>Stationsna&amp;me:</source>
        <translation>Station na&amp;me:</translation>
    </message>
    <message>
        <source>Stationsname</source>
        <translation>Station name</translation>
    </message>
    <message>
        <source>Rechnername</source>
        <translation>Host name</translation>
    </message>
    <message>
        <source>Der Name der Station, der mit jedem Gerät im Verlauf steht; leer: QMZ4824_STATION, sonst der Rechnername</source>
        <translation>The station&apos;s name recorded with every unit in the history; empty: QMZ4824_STATION, else the host name</translation>
    </message>
    <message>
        <source>Das Etikett des zuletzt fertigen Geräts drucken (Etikettendrucker oder PDF)</source>
        <translation>Print the label of the unit that ended last (label printer or PDF)</translation>
    </message>
    <message>
        <source>Eti&amp;kett drucken...</source>
        <translation>Print &amp;label...</translation>
    </message>
</context>
<context>
    <name>StationRunner</name>
    <message>
        <source>%1 ist nicht programmierbar: %2</source>
        <translation>%1 cannot be programmed: %2</translation>
    </message>
    <message>
        <source>„%1“ ist mehrfach angegeben</source>
        <translation>“%1” is given more than once</translation>
    </message>
</context>
<context>
    <name>StationTile</name>
    <message>
        <source>Schnittstelle</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Zustand</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Schritt</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Fortschritt</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Ursache</source>
        <translation>Cause</translation>
    </message>
    <message>
        <source>Anzahl der Geräte</source>
        <translation>Number of units</translation>
    </message>
    <message>
        <source>Letztes Gerät</source>
        <translation>Last unit</translation>
    </message>
    <message>
        <source>Gerät</source>
        <translation>Unit</translation>
    </message>
</context>
<context>
    <name>SwitchControl</name>
    <message>
        <source>ausgewählte Schnittstelle seriell: </source>
        <translation>chosen serial port: </translation>
    </message>
</context>
<context>
    <name>TCompareForm</name>
    <message>
        <source>unterschiedlich</source>
        <translation>different</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>QMZ digitales Messgerät 48x24   Programmierung   V0.4-4</source>
        <translation>QMZ digital meter 48x24   Programming   V0.4-4</translation>
    </message>
    <message>
        <source>aktuelles Parameterfile</source>
        <translation>current parameter file</translation>
    </message>
    <message>
        <source>FileInfo</source>
        <translation>FileInfo</translation>
    </message>
    <message>
        <source>momentan ausgewählte serielle Schnittstelle</source>
        <translation>currently chosen serial port</translation>
    </message>
    <message>
        <source>COM1</source>
        <translation>COM1</translation>
    </message>
    <message>
        <source> Gerätetyp auswählen (maximaler analoger Eingangswert - siehe Typenschild)</source>
        <translation> choose the device type (maximum analog input value - see the type plate)</translation>
    </message>
    <message>
        <source> Eingangsbereich </source>
        <translation> Input range </translation>
    </message>
    <message>
        <source>Geräte-Typ:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>Geräte-Typ</source>
        <translation>Device type</translation>
    </message>
    <message>
        <source>10 mA</source>
        <translation>10 mA</translation>
    </message>
    <message>
        <source>20 mA</source>
        <translation>20 mA</translation>
    </message>
    <message>
        <source>100 mA</source>
        <translation>100 mA</translation>
    </message>
    <message>
        <source>1 V</source>
        <translation>1 V</translation>
    </message>
    <message>
        <source>10 V</source>
        <translation>10 V</translation>
    </message>
    <message>
        <source>50 V</source>
        <translation>50 V</translation>
    </message>
    <message>
        <source>Position des Dezimalpunktes festsetzen</source>
        <translation>set the position of the decimal point</translation>
    </message>
    <message>
        <source> Dezimalpunkt </source>
        <translation> Decimal point </translation>
    </message>
    <message>
        <source>Ziffern der Anzeige</source>
        <translation>Digits of the display</translation>
    </message>
    <message>
        <source> ohne </source>
        <translation> none </translation>
    </message>
    <message>
        <source>Dezimalpunkt 0,000</source>
        <translation>Decimal point 0,000</translation>
    </message>
    <message>
        <source>Dezimalpunkt 0,00</source>
        <translation>Decimal point 0,00</translation>
    </message>
    <message>
        <source>Dezimalpunkt 0,0</source>
        <translation>Decimal point 0,0</translation>
    </message>
    <message>
        <source>Dezimalpunkt 0,</source>
        <translation>Decimal point 0,</translation>
    </message>
    <message>
        <source>Dezimalpunkt ohne</source>
        <translation>Decimal point none</translation>
    </message>
    <message>
        <source> Grenzwert-Kontakt/LED </source>
        <translation> Limit contact/LED </translation>
    </message>
    <message>
        <source>Art:</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>ON:</source>
        <translation>ON:</translation>
    </message>
    <message>
        <source>OFF:</source>
        <translation>OFF:</translation>
    </message>
    <message>
        <source>Grenzwert EIN</source>
        <translation>Limit ON</translation>
    </message>
    <message>
        <source>digitale Anzeige(ohne Dezimalpunkt), ab welcher der Grenzkontakt einschaltet</source>
        <translation>digital display (without decimal point) from which the limit contact switches on</translation>
    </message>
    <message>
        <source> 2000</source>
        <translation> 2000</translation>
    </message>
    <message>
        <source>Grenzwert AUS</source>
        <translation>Limit OFF</translation>
    </message>
    <message>
        <source>digitale Anzeige(ohne Dezimalpunkt), ab welcher der Grenzkontakt ausschaltet</source>
        <translation>digital display (without decimal point) from which the limit contact switches off</translation>
    </message>
    <message>
        <source> Anzeige-Parametrierung </source>
        <translation> Display scaling </translation>
    </message>
    <message>
        <source>Anzeige:</source>
        <translation>Display:</translation>
    </message>
    <message>
        <source>Eingangssignal Punkte 1 und 2</source>
        <translation>Input signal points 1 and 2</translation>
    </message>
    <message>
        <source>Eingangssignal</source>
        <translation>Input signal</translation>
    </message>
    <message>
        <source>Anzeige Punkte 1 und 2</source>
        <translation>Display points 1 and 2</translation>
    </message>
    <message>
        <source>Anzeige</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>Punkt 1</source>
        <translation>Point 1</translation>
    </message>
    <message>
        <source>(1)</source>
        <translation>(1)</translation>
    </message>
    <message>
        <source>mA</source>
        <translation>mA</translation>
    </message>
    <message>
        <source>Punkt 1 wird angezeigt als :</source>
        <translation>Point 1 is shown as :</translation>
    </message>
    <message>
        <source>wird angezeigt als :</source>
        <translation>is shown as :</translation>
    </message>
    <message>
        <source>Punkt 2</source>
        <translation>Point 2</translation>
    </message>
    <message>
        <source>(2)</source>
        <translation>(2)</translation>
    </message>
    <message>
        <source>Punkt 2 wird angezeigt als :</source>
        <translation>Point 2 is shown as :</translation>
    </message>
    <message>
        <source>+ / -</source>
        <translation>+ / -</translation>
    </message>
    <message>
        <source>Eingangssignal Punkt 1</source>
        <translation>Input signal point 1</translation>
    </message>
    <message>
        <source> hier einen analogen Eingangswert (1) eingeben</source>
        <translation> enter an analog input value (1) here</translation>
    </message>
    <message>
        <source>    0</source>
        <translation>    0</translation>
    </message>
    <message>
        <source>Anzeige bei Punkt 1</source>
        <translation>Display at point 1</translation>
    </message>
    <message>
        <source>digitale Anzeige bei analogem Eingangswert (1)</source>
        <translation>digital display at analog input value (1)</translation>
    </message>
    <message>
        <source>Eingangssignal Punkt 2</source>
        <translation>Input signal point 2</translation>
    </message>
    <message>
        <source> hier einen analogen Eingangswert (2) eingeben</source>
        <translation> enter an analog input value (2) here</translation>
    </message>
    <message>
        <source>   20</source>
        <translation>   20</translation>
    </message>
    <message>
        <source>Anzeige bei Punkt 2</source>
        <translation>Display at point 2</translation>
    </message>
    <message>
        <source>digitale Anzeige bei analogem Eingangswert (2)</source>
        <translation>digital display at analog input value (2)</translation>
    </message>
    <message>
        <source>Test der gewählten Konfiguration</source>
        <translation>Test of the chosen configuration</translation>
    </message>
    <message>
        <source>Eingangssignal Test</source>
        <translation>Input signal test</translation>
    </message>
    <message>
        <source>Anzeige Test</source>
        <translation>Display test</translation>
    </message>
    <message>
        <source>Testeingang wird angezeigt als :</source>
        <translation>Test input is shown as :</translation>
    </message>
    <message>
        <source>Grenzwert-Kontaktzustand (und LED-Anzeige) bei angegebenem Wert</source>
        <translation>state of the limit contact (and LED) at the given value</translation>
    </message>
    <message>
        <source>Testeingang</source>
        <translation>Test input</translation>
    </message>
    <message>
        <source>beliebiger analoger Eingangswert zur Überprüfung der aktuellen Einstellungen (Parameter)</source>
        <translation>any analog input value to check the current settings (parameters)</translation>
    </message>
    <message>
        <source>Testanzeige</source>
        <translation>Test display</translation>
    </message>
    <message>
        <source>parametrierte Anzeige für gewählten Eingangswert</source>
        <translation>display as parametrized for the chosen input value</translation>
    </message>
    <message>
        <source>Firmenlogo</source>
        <translation>Company logo</translation>
    </message>
    <message>
        <source>wenn diese Funtion ausgewählt ist, dann wird das Messgerät an die Betriebsspannung gelegt</source>
        <translation>when this function is selected, the meter is connected to its supply voltage</translation>
    </message>
    <message>
        <source>Messgerät an</source>
        <translation>Meter on</translation>
    </message>
    <message>
        <source>wenn diese Funktion ausgewählt ist, dann wird das externe Kalibriersignal zum Meßgerät durchgeschalten</source>
        <translation>when this function is selected, the external calibration signal is switched through to the meter</translation>
    </message>
    <message>
        <source>ext. Signal an</source>
        <translation>ext. signal on</translation>
    </message>
    <message>
        <source>Meldungen</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Anzeige von Statusmeldungen</source>
        <translation>status messages</translation>
    </message>
    <message>
        <source>Informationsfenster
</source>
        <translation>Information window
</translation>
    </message>
    <message>
        <source>Meßgeräteparameter auslesen (und als Vorgabeparameter übernehmen)</source>
        <translation>read the meter&apos;s parameters (and take them as the preset parameters)</translation>
    </message>
    <message>
        <source>Parameter auslesen</source>
        <translation>Read parameters</translation>
    </message>
    <message>
        <source>Meßgerät parametrieren (angezeigte Konfiguration als Paramter übernehmen)</source>
        <translation>parametrize the meter (take the configuration shown as its parameters)</translation>
    </message>
    <message>
        <source>Gerät parametrieren</source>
        <translation>Parametrize unit</translation>
    </message>
    <message>
        <source>Meßgerät kalibrieren und mit angezeigter Konfiguration paramtrieren</source>
        <translation>calibrate the meter and parametrize it with the configuration shown</translation>
    </message>
    <message>
        <source>Gerät kalibrieren und parametrieren</source>
        <translation>Calibrate and parametrize unit</translation>
    </message>
    <message>
        <source>Kontexthilfe</source>
        <translation>Context help</translation>
    </message>
    <message>
        <source>&amp;Datei</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Kommunikation</source>
        <translation>&amp;Communication</translation>
    </message>
    <message>
        <source>&amp;COM-Port Setup</source>
        <translation>CO&amp;M port setup</translation>
    </message>
    <message>
        <source>&amp;Hilfe</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Laden Einstellung</source>
        <translation>&amp;Load settings</translation>
    </message>
    <message>
        <source>&amp;Speichern Einstellung</source>
        <translation>&amp;Save settings</translation>
    </message>
    <message>
        <source>E&amp;xit Programm  (Ende)</source>
        <translation>E&amp;xit program  (End)</translation>
    </message>
    <message>
        <source>&amp;Lesen Geräteparameter</source>
        <translation>&amp;Read unit parameters</translation>
    </message>
    <message>
        <source>&amp;Parameter neu programmieren</source>
        <translation>&amp;Program parameters anew</translation>
    </message>
    <message>
        <source>&amp;Kalibrieren und Parameter programmieren</source>
        <translation>&amp;Calibrate and program parameters</translation>
    </message>
    <message>
        <source>COM2</source>
        <translation>COM2</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>Anzeigebereich: nur positive Werte</source>
        <translation>Display range: positive values only</translation>
    </message>
    <message>
        <source>Anzeigebereich: positive und negative Werte</source>
        <translation>Display range: positive and negative values</translation>
    </message>
    <message>
        <source>Verhalten des Grenzwertkontaktes  -  Momentan: Kontakt geschlossen oberhalb der Einstellgrenze</source>
        <translation>Behaviour of the limit contact  -  now: contact closed above the set limit</translation>
    </message>
    <message>
        <source>Verhalten des Grenzwertkontaktes  -  Momentan: Kontakt geschlossen unterhalb der Einstellgrenze</source>
        <translation>Behaviour of the limit contact  -  now: contact closed below the set limit</translation>
    </message>
    <message>
        <source>Verhalten des Grenzwertkontaktes  -  Momentan: Grenzwertkontakt deaktiviert</source>
        <translation>Behaviour of the limit contact  -  now: limit contact deactivated</translation>
    </message>
    <message>
        <source>digitale Anzeige, ab welcher der Grenzkontakt einschaltet</source>
        <translation>digital display from which the limit contact switches on</translation>
    </message>
    <message>
        <source>digitale Anzeige, ab welcher der Grenzkontakt ausschaltet</source>
        <translation>digital display from which the limit contact switches off</translation>
    </message>
    <message>
        <source>Anzeigebereich  -  Momentan: positive und negative Werte</source>
        <translation>Display range  -  now: positive and negative values</translation>
    </message>
    <message>
        <source>Anzeigebereich  -  Momentan: nur positive Werte; negative  Werte werden als 0 angezeigt!</source>
        <translation>Display range  -  now: positive values only; negative  values are shown as 0!</translation>
    </message>
    <message>
        <source>Grenzwertart: Kontakt geschlossen oberhalb der Grenze</source>
        <translation>Limit mode: contact closed above the limit</translation>
    </message>
    <message>
        <source>Grenzwertart: Kontakt geschlossen unterhalb der Grenze</source>
        <translation>Limit mode: contact closed below the limit</translation>
    </message>
    <message>
        <source>Grenzwertart: Grenzwertkontakt deaktiviert</source>
        <translation>Limit mode: limit contact deactivated</translation>
    </message>
    <message>
        <source>Kontakt offen</source>
        <translation>Contact open</translation>
    </message>
    <message>
        <source>Kontakt geschlossen</source>
        <translation>Contact closed</translation>
    </message>
    <message>
        <source>Kontakt deaktiviert</source>
        <translation>Contact deactivated</translation>
    </message>
    <message>
        <source>Parameterdatei: </source>
        <translation>Parameter file: </translation>
    </message>
    <message>
        <source>Schnittstelle: </source>
        <translation>Port: </translation>
    </message>
    <message>
        <source>Einheit Punkt 1: </source>
        <translation>Unit point 1: </translation>
    </message>
    <message>
        <source>Einheit Punkt 2: </source>
        <translation>Unit point 2: </translation>
    </message>
    <message>
        <source>Einheit Testeingang: </source>
        <translation>Unit test input: </translation>
    </message>
</context>
<context>
    <name>THistoryForm</name>
    <message>
        <source>Angezeigte Datenbank: </source>
        <translation>Database shown: </translation>
    </message>
    <message>
        <source>Angezeigt: </source>
        <translation>Shown: </translation>
    </message>
    <message>
        <source> (von der Umgebungsvariablen QMZ4824_DB bestimmt)</source>
        <translation> (set by the environment variable QMZ4824_DB)</translation>
    </message>
    <message>
        <source>die neuesten %1 Läufe</source>
        <translation>the newest %1 runs</translation>
    </message>
    <message>
        <source>1 Lauf</source>
        <translation>1 run</translation>
    </message>
    <message>
        <source>%1 Läufe</source>
        <translation>%1 runs</translation>
    </message>
    <message>
        <source>Anzahl der Läufe: </source>
        <translation>Number of runs: </translation>
    </message>
    <message>
        <source>alle Stationen</source>
        <translation>all stations</translation>
    </message>
    <message>
        <source>Erstdurchlauf-Ausbeute</source>
        <translation>First-pass yield</translation>
    </message>
    <message>
        <source>Läufe im Zeitraum: </source>
        <translation>Runs in the range: </translation>
    </message>
    <message>
        <source>Ansichten nach links blättern</source>
        <translation>Scroll the views left</translation>
    </message>
    <message>
        <source>Ansichten nach rechts blättern</source>
        <translation>Scroll the views right</translation>
    </message>
</context>
<context>
    <name>TManualForm</name>
    <message>
        <source>QMZ4824 Programmierung - Handbuch</source>
        <translation>QMZ4824 programming - manual</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TPortAssignment</name>
    <message>
        <source>Simulation (kein Gerät)</source>
        <translation>Simulation (no device)</translation>
    </message>
    <message>
        <source>nein – Gruppe %1</source>
        <translation>no – group %1</translation>
    </message>
    <message>
        <source>Simuliertes Messgerät (kein Gerät)</source>
        <translation>Simulated meter (no device)</translation>
    </message>
    <message>
        <source>Kein serieller Adapter gefunden</source>
        <translation>No serial adapter found</translation>
    </message>
    <message>
        <source>Voreinstellung (%1)</source>
        <translation>Default (%1)</translation>
    </message>
    <message>
        <source>%1 (nicht gefunden)</source>
        <translation>%1 (not found)</translation>
    </message>
    <message>
        <source>%1=%2 ist gesetzt und gilt vor dieser Zuordnung.</source>
        <translation>%1=%2 is set and takes precedence over this assignment.</translation>
    </message>
    <message>
        <source>Kein serieller Adapter gefunden – Adapter anstecken und „Aktualisieren“ wählen.</source>
        <translation>No serial adapter found – plug in an adapter and choose “Refresh”.</translation>
    </message>
    <message>
        <source>Die Zuordnung gilt ab dem nächsten Öffnen der Schnittstelle.</source>
        <translation>The assignment takes effect the next time the port is opened.</translation>
    </message>
    <message>
        <source>Die bisherige Zuordnung bleibt bestehen; bitte Schreibrecht für den Einstellungsordner schaffen oder „Abbrechen“ wählen.</source>
        <translation>The previous assignment stays; please make the settings folder writable or choose “Cancel”.</translation>
    </message>
</context>
<context>
    <name>TStationForm</name>
    <message>
        <source>Einstellungsdatei für die Station</source>
        <translation>Settings file for the station</translation>
    </message>
    <message>
        <source>Alle Dateien  *.*</source>
        <translation>All files  *.*</translation>
    </message>
    <message>
        <source>Station läuft: Geräte aufstecken. „Stopp“ hält sie an.</source>
        <translation>Station running: put units on. “Stop” halts it.</translation>
    </message>
    <message>
        <source>Station angehalten.</source>
        <translation>Station stopped.</translation>
    </message>
    <message>
        <source>Bitte die Einstellungsdatei wählen, die programmiert werden soll.</source>
        <translation>Please choose the settings file to be programmed.</translation>
    </message>
    <message>
        <source>Bitte mindestens eine Schnittstelle angeben, z. B. COM1.</source>
        <translation>Please give at least one port, e.g. COM1.</translation>
    </message>
    <message>
        <source>Höchstens %1 Schnittstellen auf einmal, angegeben sind %2.</source>
        <translation>At most %1 ports at once, %2 are given.</translation>
    </message>
    <message>
        <source>Station wird angehalten: ein Gerät, das gerade programmiert wird, wird noch fertig …</source>
        <translation>Station stopping: a unit being programmed is still finished …</translation>
    </message>
    <message>
        <source>Stationsmeldung: </source>
        <translation>Station message: </translation>
    </message>
    <message>
        <source>Wartende Seriennummern</source>
        <translation>Waiting serial numbers</translation>
    </message>
    <message>
        <source>%1: keine</source>
        <translation>%1: none</translation>
    </message>
    <message>
        <source>Der Eintrag %1 kann nicht gelesen werden: %2</source>
        <translation>Record %1 cannot be read: %2</translation>
    </message>
</context>
<context>
    <name>TStationTile</name>
    <message>
        <source>Schnittstelle</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Zustand</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Schritt</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Ursache</source>
        <translation>Cause</translation>
    </message>
    <message>
        <source>Anzahl der Geräte</source>
        <translation>Number of units</translation>
    </message>
    <message>
        <source>Letztes Gerät</source>
        <translation>Last unit</translation>
    </message>
    <message>
        <source>%1 Fortschritt</source>
        <translation>%1 progress</translation>
    </message>
    <message>
        <source>Gerät</source>
        <translation>Unit</translation>
    </message>
</context>
<context>
    <name>TracingSerialPort</name>
    <message>
        <source>Die Mitschnitt-Datei %1 kann nicht angelegt werden: %2</source>
        <translation>The trace file %1 cannot be created: %2</translation>
    </message>
</context>
<context>
    <name>TransferCycle</name>
    <message>
        <source>Reset Gerät...</source>
        <translation>Reset unit...</translation>
    </message>
    <message>
        <source>Schnittstelle %1 nicht geöffnet</source>
        <translation>Port %1 not open</translation>
    </message>
    <message>
        <source>Leitung DTR der Schnittstelle %1 kann nicht gesetzt werden</source>
        <translation>Line DTR of port %1 cannot be set</translation>
    </message>
    <message>
        <source>Übertragung läuft...</source>
        <translation>Transfer running...</translation>
    </message>
</context>
<context>
    <name>TransferFrame</name>
    <message>
        <source>Leitung sendet ununterbrochen</source>
        <translation>Line sends without pause</translation>
    </message>
    <message>
        <source>kein Interface auf </source>
        <translation>no interface on </translation>
    </message>
    <message>
        <source> gefunden</source>
        <translation> found</translation>
    </message>
    <message>
        <source>Interface... O.K.</source>
        <translation>Interface... O.K.</translation>
    </message>
    <message>
        <source>Fehler auf Übertragungsstrecke</source>
        <translation>Error on the transmission line</translation>
    </message>
    <message>
        <source>Übertragungsstrecke... O.K.</source>
        <translation>Transmission line... O.K.</translation>
    </message>
    <message>
        <source>Daten... O.K.</source>
        <translation>Data... O.K.</translation>
    </message>
    <message>
        <source>Fehler Empfang</source>
        <translation>Receive error</translation>
    </message>
</context>
<context>
    <name>UnitDialog</name>
    <message>
        <source>Gerätekennung und Bearbeiter</source>
        <translation>Unit identity and operator</translation>
    </message>
    <message>
        <source>Hinweis</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Gilt für den nächsten Lauf des Assistenten und wird mit ihm im Verlauf eingetragen. Die Gerätekennung wird nach jedem Lauf geleert, der das Gerät gelesen hat; der Bearbeiter bleibt bis zum Programmende.</source>
        <translation>Applies to the next run of the wizard and is entered with it in the history. The unit identity is cleared after every run that read the unit; the operator stays until the program ends.</translation>
    </message>
    <message>
        <source>&amp;Gerätekennung:</source>
        <translation>&amp;Unit identity:</translation>
    </message>
    <message>
        <source>Gerätekennung</source>
        <translation>Unit identity</translation>
    </message>
    <message>
        <source>Seriennummer oder Bezeichnung des Geräts im Interface (freiwillig)</source>
        <translation>Serial number or name of the unit in the interface (optional)</translation>
    </message>
    <message>
        <source>z. B. Seriennummer (freiwillig)</source>
        <translation>e.g. serial number (optional)</translation>
    </message>
    <message>
        <source>&amp;Bearbeiter:</source>
        <translation>&amp;Operator:</translation>
    </message>
    <message>
        <source>Bearbeiter</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Wer die Läufe ausführt; leer: der Anmeldename</source>
        <translation>Who carries out the runs; empty: the login name</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>UnitLabel</name>
    <message>
        <source>libzint hat keinen Speicher</source>
        <translation>libzint has no memory</translation>
    </message>
    <message>
        <source>ohne Kennung</source>
        <translation>no identity</translation>
    </message>
    <message>
        <source>Eintrag %1</source>
        <translation>Entry %1</translation>
    </message>
    <message>
        <source>nicht geprüft</source>
        <translation>not tested</translation>
    </message>
    <message>
        <source>Geräteetikett QMZ 48x24</source>
        <translation>Unit label QMZ 48x24</translation>
    </message>
    <message>
        <source>Das Etikett kann nicht geschrieben werden: %1</source>
        <translation>The label cannot be written: %1</translation>
    </message>
    <message>
        <source>es kann nicht gezeichnet werden</source>
        <translation>it cannot be drawn</translation>
    </message>
    <message>
        <source>Das Etikett %1 kann nicht geschrieben werden: %2</source>
        <translation>The label %1 cannot be written: %2</translation>
    </message>
</context>
<context>
    <name>UnitReport</name>
    <message>
        <source>Offset (Abgleich)</source>
        <translation>Offset (adjustment)</translation>
    </message>
    <message>
        <source>Anzeige-Offset</source>
        <translation>Display offset</translation>
    </message>
    <message>
        <source>Verstärkung (Abgleich)</source>
        <translation>Gain (adjustment)</translation>
    </message>
    <message>
        <source>Skalierung</source>
        <translation>Scaling</translation>
    </message>
    <message>
        <source>Betriebsart</source>
        <translation>Operating mode</translation>
    </message>
    <message>
        <source>Dezimalpunkt</source>
        <translation>Decimal point</translation>
    </message>
    <message>
        <source>Schaltpunkt EIN intern</source>
        <translation>Switching point ON internal</translation>
    </message>
    <message>
        <source>Schaltpunkt AUS intern</source>
        <translation>Switching point OFF internal</translation>
    </message>
    <message>
        <source>reserviert</source>
        <translation>reserved</translation>
    </message>
    <message>
        <source>Eingang Punkt 1</source>
        <translation>Input point 1</translation>
    </message>
    <message>
        <source>Eingang Punkt 2</source>
        <translation>Input point 2</translation>
    </message>
    <message>
        <source>Anzeige Punkt 1</source>
        <translation>Display point 1</translation>
    </message>
    <message>
        <source>Anzeige Punkt 2</source>
        <translation>Display point 2</translation>
    </message>
    <message>
        <source>Schaltpunkt EIN</source>
        <translation>Switching point ON</translation>
    </message>
    <message>
        <source>Schaltpunkt AUS</source>
        <translation>Switching point OFF</translation>
    </message>
    <message>
        <source>parametriert</source>
        <translation>parametrized</translation>
    </message>
    <message>
        <source>nicht angegeben</source>
        <translation>not given</translation>
    </message>
    <message>
        <source>Gerätebericht QMZ 48x24</source>
        <translation>Unit report QMZ 48x24</translation>
    </message>
    <message>
        <source>QMZ4824 – Programmierung, Version %1</source>
        <translation>QMZ4824 – programming, version %1</translation>
    </message>
    <message>
        <source>Erstellt am</source>
        <translation>Created</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>Bearbeiter</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Gerät</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Quelle</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Konfiguration</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>Abgleich</source>
        <translation>Adjustment</translation>
    </message>
    <message>
        <source>Abgleich am</source>
        <translation>Adjusted on</translation>
    </message>
    <message>
        <source>Anzeige Offset-Abgleich</source>
        <translation>Display at offset adjustment</translation>
    </message>
    <message>
        <source>Anzeige Skalier-Abgleich</source>
        <translation>Display at scaling adjustment</translation>
    </message>
    <message>
        <source>kein Abgleich in diesem Bericht (der Bericht folgt keiner Kalibrierung)</source>
        <translation>no adjustment in this report (the report follows no calibration)</translation>
    </message>
    <message>
        <source>Parameterwörter</source>
        <translation>Parameter words</translation>
    </message>
    <message>
        <source>Kennlinie</source>
        <translation>Characteristic curve</translation>
    </message>
    <message>
        <source>qmz4824 %1 – Seite 1 von 1</source>
        <translation>qmz4824 %1 – page 1 of 1</translation>
    </message>
    <message>
        <source>Der Bericht kann nicht geschrieben werden: %1</source>
        <translation>The report cannot be written: %1</translation>
    </message>
    <message>
        <source>die Seite kann nicht gezeichnet werden</source>
        <translation>the page cannot be drawn</translation>
    </message>
    <message>
        <source>Der Bericht %1 kann nicht geschrieben werden: %2</source>
        <translation>The report %1 cannot be written: %2</translation>
    </message>
    <message>
        <source>BESTANDEN</source>
        <translation>PASSED</translation>
    </message>
    <message>
        <source>NICHT BESTANDEN</source>
        <translation>FAILED</translation>
    </message>
    <message>
        <source>%1 – abweichend: %2</source>
        <translation>%1 – differing: %2</translation>
    </message>
    <message>
        <source>keine: der Lauf hat das Gerät nicht erreicht</source>
        <translation>none: the run never reached the unit</translation>
    </message>
    <message>
        <source>%1 (Soll: %2)</source>
        <translation>%1 (expected: %2)</translation>
    </message>
</context>
<context>
    <name>WizardPresenter</name>
    <message>
        <source>Lese Daten von </source>
        <translation>Reading data from </translation>
    </message>
    <message>
        <source>Schreibe Daten auf </source>
        <translation>Writing data to </translation>
    </message>
    <message>
        <source>Kalibrier- und Parametrierdaten neu programmieren?</source>
        <translation>Program calibration and parameter data anew?</translation>
    </message>
    <message>
        <source>Parametrierdaten neu programmieren?</source>
        <translation>Program parameter data anew?</translation>
    </message>
    <message>
        <source>Gerät auslesen?</source>
        <translation>Read the unit?</translation>
    </message>
    <message>
        <source>Verstärkungs-Abgleich</source>
        <translation>Gain adjustment</translation>
    </message>
    <message>
        <source>Offset-Abgleich</source>
        <translation>Offset adjustment</translation>
    </message>
    <message>
        <source>Bitte auf einen stabilen Anzeigewert warten (dauert wenige Sekunden)!</source>
        <translation>Please wait for a stable displayed value (takes a few seconds)!</translation>
    </message>
    <message>
        <source>Danach mit Eingabetaste (ENTER) bestätigen!</source>
        <translation>Then confirm with the Enter key (ENTER)!</translation>
    </message>
    <message>
        <source>Gerät erfolgreich kalibriert und parametriert</source>
        <translation>Unit successfully calibrated and parametrized</translation>
    </message>
    <message>
        <source>Das Gerät wurde mit den Vorgabewerten erfolgreich parametriert!</source>
        <translation>The unit was successfully parametrized with the preset values!</translation>
    </message>
    <message>
        <source>ausgelesene Daten wurden als Vorgabeparameter übernommen</source>
        <translation>the data read were taken as preset parameters</translation>
    </message>
    <message>
        <source>Das Gerät wurde mit den gesicherten Wörtern beschrieben</source>
        <translation>The unit was written with the saved words</translation>
    </message>
    <message>
        <source>Daten... O.K.</source>
        <translation>Data... O.K.</translation>
    </message>
    <message>
        <source>Eingabefehler</source>
        <translation>Input error</translation>
    </message>
    <message>
        <source>Gerät auslesen</source>
        <translation>Read the unit</translation>
    </message>
    <message>
        <source>Skalier-Abgleich</source>
        <translation>Scaling adjustment</translation>
    </message>
    <message>
        <source>Offset wird kalibriert...</source>
        <translation>Calibrating offset...</translation>
    </message>
    <message>
        <source>Verstärkung wird kalibriert...</source>
        <translation>Calibrating gain...</translation>
    </message>
    <message>
        <source>Vorgabeparameter werden übernommen</source>
        <translation>Taking the preset parameters</translation>
    </message>
    <message>
        <source>Lauf abgebrochen</source>
        <translation>Run cancelled</translation>
    </message>
    <message>
        <source>Gerät reprogrammieren...</source>
        <translation>Reprogramming the unit...</translation>
    </message>
    <message>
        <source>Gerät reprogrammieren</source>
        <translation>Reprogram the unit</translation>
    </message>
    <message>
        <source>Gerät initialisieren...</source>
        <translation>Initializing the unit...</translation>
    </message>
    <message>
        <source>Gerät initialisieren</source>
        <translation>Initialize the unit</translation>
    </message>
    <message>
        <source>Gerät parametrieren...</source>
        <translation>Parametrizing the unit...</translation>
    </message>
    <message>
        <source>Gerät parametrieren</source>
        <translation>Parametrize the unit</translation>
    </message>
    <message>
        <source>Rundungsfehler möglich!</source>
        <translation>Rounding errors possible!</translation>
    </message>
    <message>
        <source>von %1 bis %2</source>
        <translation>from %1 to %2</translation>
    </message>
    <message>
        <source>ab %1</source>
        <translation>of %1 or more</translation>
    </message>
    <message>
        <source>Anzeigewert %1 nicht möglich: beim Offset-Abgleich wird ein Wert %2 erwartet (die Anzeige bei Eingang null)</source>
        <translation>Displayed value %1 not possible: the offset adjustment expects a value %2 (the display at zero input)</translation>
    </message>
    <message>
        <source>Anzeigewert %1 nicht möglich: beim Verstärkungs-Abgleich wird ein Wert %2 erwartet (die Anzeige des Kalibriersignals, ideal 2000)</source>
        <translation>Displayed value %1 not possible: the gain adjustment expects a value %2 (the display of the calibration signal, ideally 2000)</translation>
    </message>
</context>
<context>
    <name>WordsBackup</name>
    <message>
        <source>Die Sicherung %1 kann nicht geschrieben werden: %2</source>
        <translation>The backup %1 cannot be written: %2</translation>
    </message>
    <message>
        <source>Die Sicherung %1 kann nicht gelesen werden: %2</source>
        <translation>The backup %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>%1 ist keine Sicherung von „qmz4824 read --words-out“ (16 Wörter 0…65535)</source>
        <translation>%1 is not a backup from “qmz4824 read --words-out” (16 words 0…65535)</translation>
    </message>
    <message>
        <source>Das Protokoll %1 kann nicht gelesen werden: %2</source>
        <translation>The log %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>Zeile %1 von %2 enthält keine Wörter vorher</source>
        <translation>Line %1 of %2 holds no words before</translation>
    </message>
    <message>
        <source>%1 hat keine Zeile %2</source>
        <translation>%1 has no line %2</translation>
    </message>
    <message>
        <source>%1 enthält keinen Eintrag mit Wörtern vorher</source>
        <translation>%1 holds no entry with words before</translation>
    </message>
    <message>
        <source>SIGINT (Strg+C)</source>
        <translation>SIGINT (Ctrl+C)</translation>
    </message>
    <message>
        <source>Signal %1</source>
        <translation>Signal %1</translation>
    </message>
</context>
<context>
    <name>YieldChart</name>
    <message>
        <source>übrige Ursachen (%1)</source>
        <translation>other causes (%1)</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1%</translation>
    </message>
    <message>
        <source>Erstdurchlauf-Ausbeute %1</source>
        <translation>First-pass yield %1</translation>
    </message>
    <message>
        <source>Geräte: %1 · bestanden: %2 · fehlgeschlagen: %3 · unterbrochen: %4 · Wiederholungen: %5</source>
        <translation>Units: %1 · passed: %2 · failed: %3 · interrupted: %4 · retests: %5</translation>
    </message>
    <message>
        <source>Keine Läufe in diesem Zeitraum.</source>
        <translation>No runs in this range.</translation>
    </message>
    <message>
        <source>ab %1 %2: %3 bestanden, %4 fehlgeschlagen</source>
        <translation>from %1 %2: %3 passed, %4 failed</translation>
    </message>
    <message>
        <source>Station %1: %2 bestanden, %3 fehlgeschlagen</source>
        <translation>Station %1: %2 passed, %3 failed</translation>
    </message>
    <message>
        <source>Keine fehlgeschlagenen Läufe in diesem Zeitraum.</source>
        <translation>No failed runs in this range.</translation>
    </message>
    <message>
        <source>%1: %2 fehlgeschlagen, kumuliert %3</source>
        <translation>%1: %2 failed, cumulative %3</translation>
    </message>
    <message>
        <source>Läufe je Stunde und Station</source>
        <translation>Runs per hour and station</translation>
    </message>
    <message>
        <source>bestanden</source>
        <translation>passed</translation>
    </message>
    <message>
        <source>fehlgeschlagen</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>Station %1</source>
        <translation>Station %1</translation>
    </message>
    <message>
        <source>Ursachen der Fehlschläge</source>
        <translation>Causes of failures</translation>
    </message>
    <message>
        <source>kumulierter Anteil</source>
        <translation>cumulative share</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>qmz4824: der Datenordner %1 ist nicht nutzbar; das Programm arbeitet im Ordner %2</source>
        <translation>qmz4824: the data folder %1 cannot be used; the program works in the folder %2</translation>
    </message>
</context>
</TS>
