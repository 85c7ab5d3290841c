#pragma once

// Cases about file permissions, run as a user whom they stop: root reads and writes whatever
// the permissions say, so as root such a case runs again in a copy of its suite as the user
// nobody (through setpriv), and passes when it passes there.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

// Whether the permissions of a file stop this process from reading it.
inline bool permissionsStopThisUser()
{
    QTemporaryFile probe;
    if (!probe.open() || !probe.setPermissions(QFileDevice::Permissions()))
        qFatal("cannot make the permission probe %s", qPrintable(probe.fileName()));
    return !QFile(probe.fileName()).open(QIODevice::ReadOnly);
}

// Runs the current test function in a copy of this suite as nobody, with a home and a
// temporary folder of its own, and shows what it printed. Empty when the function passed
// there; otherwise what went wrong.
inline QString failureAsOrdinaryUser()
{
    if (::geteuid() != 0)
        return QStringLiteral("permissions do not stop this user, who is not root either: no other user to run as");
    const passwd *nobody = ::getpwnam("nobody");
    if (!nobody)
        return QStringLiteral("this system has no user nobody");
    // Root's build folder may be closed to nobody; a folder of its own that nobody may enter
    // holds the copy, and one that nobody owns its files.
    QTemporaryDir folder;
    const QString suite = folder.filePath(QStringLiteral("suite"));
    const QString home = folder.filePath(QStringLiteral("home"));
    const auto owners = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto open
        = owners | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    if (!folder.isValid() || !QFile::setPermissions(folder.path(), open)
        || !QFile::copy(QCoreApplication::applicationFilePath(), suite) || !QFile::setPermissions(suite, open)
        || !QDir().mkdir(home) || !QFile::setPermissions(home, owners)
        || ::chown(QFile::encodeName(home).constData(), nobody->pw_uid, nobody->pw_gid) != 0)
        return QStringLiteral("cannot make a copy of the suite for nobody in %1").arg(folder.path());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("TMPDIR"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home);
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString function = QString::fromLatin1(QTest::currentTestFunction());
    process.start(QStringLiteral("setpriv"),
                  {QStringLiteral("--reuid=%1").arg(nobody->pw_uid), QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                   QStringLiteral("--clear-groups"), suite, function});
    if (!process.waitForFinished(60000))
        return QStringLiteral("the suite did not end as nobody within 60 s: %1").arg(process.errorString());
    const QByteArray output = process.readAll();
    qInfo("As nobody:\n%s", output.constData());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 failed as nobody").arg(function);
    const QRegularExpression passed(QStringLiteral("^PASS   : \\S+::%1\\(\\)$").arg(function),
                                    QRegularExpression::MultilineOption);
    if (!passed.match(QString::fromLocal8Bit(output)).hasMatch())
        return QStringLiteral("%1 did not pass as nobody").arg(function);
    return {};
}

// At the start of a case about permissions: as root, runs the case as nobody instead and
// returns from it with that run's verdict.
#define RUN_AS_ORDINARY_USER() \
    do { \
        if (!permissionsStopThisUser()) { \
            const QString failure = failureAsOrdinaryUser(); \
            QVERIFY2(failure.isEmpty(), qPrintable(failure)); \
            return; \
        } \
    } while (false)
