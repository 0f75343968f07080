// Validates JSON documents against docs/result.schema.json with the system's
// JSON Schema validator (Debian's python3-jsonschema, Draft 2020-12; installed
// by scripts/setup.sh --tests). The test that includes this needs the compile
// definition QMZ4824_SOURCE_DIR.
#pragma once

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace schema_validator {

inline QString schemaPath()
{
    return QStringLiteral(QMZ4824_SOURCE_DIR "/docs/result.schema.json");
}

// Checks the schema itself, then prints one JSON line per instance: the list
// of its errors (nested ones of anyOf/oneOf indented), empty when it is valid.
inline const char* script()
{
    return R"(import json, sys
from jsonschema import Draft202012Validator
with open(sys.argv[1], encoding="utf-8") as f:
    schema = json.load(f)
Draft202012Validator.check_schema(schema)
validator = Draft202012Validator(schema)
for path in sys.argv[2:]:
    with open(path, encoding="utf-8") as f:
        instance = json.load(f)
    lines = []
    def collect(errors, depth):
        for e in sorted(errors, key=lambda e: [str(p) for p in e.absolute_path]):
            at = "/" + "/".join(str(p) for p in e.absolute_path)
            lines.append("  " * depth + at + ": " + e.message[:240])
            collect(e.context, depth + 1)
    collect(validator.iter_errors(instance), 0)
    print(json.dumps(lines))
)";
}

// The errors of each document in order ("" for a valid one), or nullopt with
// the reason in `failure` when the validator could not run or answered
// something else than one verdict per document.
inline std::optional<QStringList> validate(const QList<QByteArray>& documents, QString* failure)
{
    QTemporaryDir dir;
    QStringList args{QStringLiteral("-c"), QString::fromLatin1(script()), schemaPath()};
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const QString path = dir.filePath(QStringLiteral("instance-%1.json").arg(i));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(documents.at(i)) != documents.at(i).size()) {
            *failure = QStringLiteral("cannot write %1").arg(path);
            return std::nullopt;
        }
        args << path;
    }
    // The system's interpreter: one on PATH (pyenv, a virtualenv) may lack
    // the validator.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *failure = QStringLiteral("/usr/bin/python3 with jsonschema (python3-jsonschema, scripts/setup.sh --tests) "
                                  "did not run: %1 %2")
                       .arg(p.errorString(), QString::fromUtf8(p.readAllStandardError()));
        return std::nullopt;
    }
    const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
    if (lines.size() != documents.size()) {
        *failure = QStringLiteral("the validator answered %1 verdicts for %2 documents")
                       .arg(lines.size())
                       .arg(documents.size());
        return std::nullopt;
    }
    QStringList verdicts;
    for (const QByteArray& line : lines) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray()) {
            *failure = QStringLiteral("the validator answered %1").arg(QString::fromUtf8(line));
            return std::nullopt;
        }
        QStringList errors;
        for (const QJsonValue& e : doc.array())
            errors << e.toString();
        verdicts << errors.join(QLatin1Char('\n'));
    }
    return verdicts;
}

} // namespace schema_validator

// Named documents that must pass the schema or fail it; run() validates them
// all in one call of the validator.
class SchemaCheck {
public:
    void expectValid(const QString& name, const QByteArray& json) { add(name, json, true); }
    void expectInvalid(const QString& name, const QByteArray& json) { add(name, json, false); }
    void expectValid(const QString& name, const QJsonObject& json) { add(name, toJson(json), true); }
    void expectInvalid(const QString& name, const QJsonObject& json) { add(name, toJson(json), false); }
    void expectValid(const QString& name, const QJsonArray& json) { add(name, toJson(json), true); }

    // "" when every valid document was accepted and every invalid one
    // rejected; else each one that was not, with the validator's errors or
    // the document, or why the validator did not run.
    QString run() const
    {
        QString failure;
        const std::optional<QStringList> verdicts = schema_validator::validate(documents_, &failure);
        if (!verdicts)
            return failure;
        QStringList wrong;
        for (qsizetype i = 0; i < verdicts->size(); ++i) {
            const bool accepted = verdicts->at(i).isEmpty();
            if (accepted == valid_.at(i))
                continue;
            wrong << (accepted ? QStringLiteral("%1: accepted, must fail:\n%2")
                                     .arg(names_.at(i), QString::fromUtf8(documents_.at(i)))
                               : QStringLiteral("%1: rejected:\n%2").arg(names_.at(i), verdicts->at(i)));
        }
        return wrong.join(QStringLiteral("\n\n"));
    }

    qsizetype size() const { return documents_.size(); }

private:
    template <typename T>
    static QByteArray toJson(const T& json)
    {
        return QJsonDocument(json).toJson(QJsonDocument::Compact);
    }
    void add(const QString& name, const QByteArray& json, bool valid)
    {
        names_ << name;
        documents_ << json;
        valid_ << valid;
    }

    QStringList names_;
    QList<QByteArray> documents_;
    QList<bool> valid_;
};
