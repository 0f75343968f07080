#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdio>

// Collects the messages of the program's own categories ("qmz.*"), at every
// level, while it lives; other messages go on to stderr as usual. It sets the
// given filter rules for its lifetime: none leaves each category at its
// default (nothing below warning). One at a time.
class LogCapture {
public:
    explicit LogCapture(const QString& rules = {})
    {
        QLoggingCategory::setFilterRules(rules);
        current() = this;
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
        QLoggingCategory::setFilterRules(QString());
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // "qmz.link: opened \"COM1\" on \"/dev/pts/3\"", one entry per message.
    const QStringList& lines() const { return lines_; }
    // Whether some line matches the regular expression.
    bool has(const QString& pattern) const
    {
        const QRegularExpression re(pattern);
        for (const QString& line : lines_)
            if (re.match(line).hasMatch())
                return true;
        return false;
    }

    // Whether the environment sets rules of its own (QT_LOGGING_RULES or
    // QT_LOGGING_CONF), which outrank the ones set here.
    static bool rulesFromEnvironment()
    {
        return qEnvironmentVariableIsSet("QT_LOGGING_RULES") || qEnvironmentVariableIsSet("QT_LOGGING_CONF");
    }

private:
    static LogCapture*& current()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        LogCapture* self = current();
        if (self && context.category && QByteArray(context.category).startsWith("qmz.")) {
            self->lines_ << QLatin1String(context.category) + QStringLiteral(": ") + message;
            return;
        }
        if (self && self->previous_)
            self->previous_(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }

    QtMessageHandler previous_ = nullptr;
    QStringList lines_;
};
