/*
 * Compares the shipped translation files with the texts lupdate collects from the sources now. For
 * each program and language a fresh .ts file is made in a temporary folder, both files are read
 * into maps keyed by context and source, and the maps are compared in both directions. Differences
 * pile up in one list of faults, so a single run reports them together. Keys meant to be shown
 * unchanged come from an allow-list, which a second test checks against the same collected texts.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtCore/QXmlStreamReader>

namespace {

// A message is named by its context and its source text.
using Key = std::pair<QString, QString>;

struct Message {
    QString translation;
    QString type; // "unfinished", "obsolete", "vanished" or empty
};

using Messages = std::map<Key, Message>;

struct Program {
    const char* name;
    // Folders lupdate scans, relative to the source tree: the program's code
    // and forms and the libraries whose texts the program shows.
    std::vector<const char*> folders;
    const char* shipped; // the shipped file, with %1 for the language folder
    const char* language;
    const char* languageFolder;
};

// GoogleTest prints a test's parameter through this operator, so a failure shows "Calvia/Chinese"
// and not the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Program& p)
{
    return out << p.name << "/" << p.languageFolder;
}

const std::vector<const char*> kClientFolders = {"src/Calvia", "platform/Glimmet", "platform/Dorvane"};
const std::vector<const char*> kServiceFolders = {"src/Brovin"};
const char* const kClientFile = "resources/Client/translations/%1/Calvia.ts";
const char* const kServiceFile = "resources/Server/translations/%1/Brovin.ts";

// The order matters: the allow-list test picks rows 0 and 2 to get each program once.
const Program kPrograms[] = {
    {"Calvia", kClientFolders, kClientFile, "en_US", "English"},
    {"Calvia", kClientFolders, kClientFile, "zh_CN", "Chinese"},
    {"Brovin", kServiceFolders, kServiceFile, "en_US", "English"},
    {"Brovin", kServiceFolders, kServiceFile, "zh_CN", "Chinese"},
};

QString sourcePath(const QString& relative)
{
    return QString::fromUtf8(atelonPath(ATELON_SOURCE_DIR, "/")) + relative;
}

// Reads every message of a .ts file; false with a reason when it cannot.
bool readTs(const QString& path, Messages& out, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open ") + path;
        return false;
    }
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    Message message;
    // The context is set by a name element and stays in force for the messages after it, until the
    // next name. A message is stored only at its end tag, when source and translation have both
    // been read; if two share context and source, the later one replaces the earlier.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // The tag refers to text inside the reader and holds only until the next read, so no
            // branch looks at it again after readElementText.
            const QStringRef tag = xml.name();
            if (tag == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (tag == QLatin1String("message")) {
                // Cleared for each message, so that one without a translation element does not
                // inherit the text or type of the message before.
                source.clear();
                message = Message();
            } else if (tag == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (tag == QLatin1String("translation")) {
                // The type must be taken before readElementText, which moves the reader on to the
                // end tag. A child element inside the translation, such as a plural form, is a
                // read error there and makes the whole file fail.
                message.type = xml.attributes().value(QLatin1String("type")).toString();
                message.translation = xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            out[{context, source}] = message;
        }
    }
    // atEnd() is also true after an error, so the loop ends the same way for a cut-off file as for
    // a complete one; only this check tells them apart.
    if (xml.hasError()) {
        error = path + QStringLiteral(": ") + xml.errorString();
        return false;
    }
    return true;
}

// context | key | reason, one a line; '#' starts a comment line.
std::set<Key> readAllowList(QString& error)
{
    std::set<Key> keys;
    QFile file(QString::fromUtf8(atelonPath(ATELON_TEST_DIR, "/KeysShownAsTheyStand.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot open the allow-list");
        return keys;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('|'));
        // The reason is mandatory: "Ctx | Key |" has three fields but an empty last one and is
        // refused. Reading goes on after a bad line, the error keeps the last one found, and
        // callers must check it before they use the set.
        if (fields.size() != 3 || fields.at(2).trimmed().isEmpty()) {
            error = QStringLiteral("allow-list entry without context, key and reason: ") + line;
            continue;
        }
        keys.insert({fields.at(0).trimmed(), fields.at(1).trimmed()});
    }
    return keys;
}

// A source written as a key (words run together, digits inside words), not as
// words of the language: shown as it stands, it is a key on the screen.
bool looksLikeKey(const QString& source)
{
    // "ExitNow" matches at "tN" and "Port2" at "t2"; "Login" and "Exit now" do not match.
    static const QRegularExpression joined(QStringLiteral("[a-z][A-Z]|[A-Za-z][0-9]|[0-9][A-Za-z]"));
    return joined.match(source).hasMatch();
}

QSet<QString> placeholders(const QString& text)
{
    // The result is a set, so order and repetition do not count: "%2 of %1, %1" gives %1 and %2.
    // Markers without a digit, such as %n, are not collected.
    static const QRegularExpression marker(QStringLiteral("%[0-9]+"));
    QSet<QString> found;
    auto it = marker.globalMatch(text);
    while (it.hasNext())
        found.insert(it.next().captured());
    return found;
}

QString name(const Key& key)
{
    return key.first + QStringLiteral(" / ") + key.second;
}

// Runs lupdate over the program's folders into a fresh file, as the shipped
// files are made; lupdate's diagnostics ("file:line: ...") mean texts it could
// not place in a context, so they are faults too.
bool collect(const Program& program, const QString& target, QStringList& faults)
{
    QStringList arguments = {QStringLiteral("-no-obsolete"), QStringLiteral("-locations"), QStringLiteral("none"),
                             QStringLiteral("-target-language"), QLatin1String(program.language),
                             QStringLiteral("-I"), QString::fromUtf8(ATELON_SOURCE_DIR)};
    for (const char* folder : program.folders)
        arguments << sourcePath(QLatin1String(folder));
    arguments << QStringLiteral("-ts") << target;
    QProcess lupdate;
    // lupdate's diagnostics may come on either channel; merged, one readAll() returns them with
    // the rest of the output.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(ATELON_LUPDATE), arguments);
    // waitForFinished is also false when the program could not be started or is still running
    // after 90 seconds. The exit code is looked at last, as it means nothing after a crash.
    if (!lupdate.waitForFinished(90000) || lupdate.exitStatus() != QProcess::NormalExit || lupdate.exitCode() != 0) {
        faults << QStringLiteral("lupdate failed: ") + QString::fromLocal8Bit(lupdate.readAll());
        return false;
    }
    // Matches lines such as "a.cpp:12: text", where a path without spaces is followed by a line
    // number. These faults do not make the function return false.
    static const QRegularExpression diagnostic(QStringLiteral("^\\S+:[0-9]+: "));
    for (const QString& line : QString::fromLocal8Bit(lupdate.readAll()).split(QLatin1Char('\n'))) {
        if (diagnostic.match(line).hasMatch())
            faults << QStringLiteral("lupdate: ") + line;
    }
    return true;
}

class ShippedTranslations : public ::testing::TestWithParam<Program> {};

TEST_P(ShippedTranslations, HoldEveryCollectedTextFinished)
{
    const Program& program = GetParam();
    QString error;
    const std::set<Key> allowed = readAllowList(error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString freshPath = temp.filePath(QStringLiteral("fresh.ts"));
    QStringList faults;
    ASSERT_TRUE(collect(program, freshPath, faults)) << faults.join(QLatin1Char('\n')).toStdString();
    Messages fresh;
    ASSERT_TRUE(readTs(freshPath, fresh, error)) << error.toStdString();
    ASSERT_FALSE(fresh.empty());

    const QString shippedPath = sourcePath(QString::fromLatin1(program.shipped).arg(program.languageFolder));
    Messages shipped;
    ASSERT_TRUE(readTs(shippedPath, shipped, error)) << error.toStdString();

    // Only the keys of the fresh file matter, since lupdate has just written it and its
    // translations are empty.
    for (const auto& [key, unused] : fresh) {
        const auto it = shipped.find(key);
        if (it == shipped.end()) {
            faults << QStringLiteral("missing from the shipped file: ") + name(key);
            continue;
        }
        const Message& m = it->second;
        const bool shownAsItStands = allowed.count(key) > 0;
        // Each key gets at most one fault, the first that applies. An allowed key may stay
        // unfinished or equal its source, yet a translation it does have must still keep the
        // placeholders. The last test asks for a superset: for the source "%1 of %2" the
        // translation "%2" is a fault, an additional %3 is not.
        if ((m.type == QLatin1String("unfinished") || m.translation.isEmpty()) && !shownAsItStands)
            faults << QStringLiteral("no finished translation: ") + name(key);
        else if (m.translation == key.second && looksLikeKey(key.second) && !shownAsItStands)
            faults << QStringLiteral("translated as the key itself: ") + name(key);
        else if (!m.translation.isEmpty() && !placeholders(m.translation).contains(placeholders(key.second)))
            faults << QStringLiteral("translation drops a placeholder: ") + name(key);
    }
    // The other direction: texts that were removed or reworded in the sources but still sit in the
    // shipped file.
    for (const auto& [key, m] : shipped) {
        if (fresh.count(key) == 0)
            faults << QStringLiteral("shipped but in no source (") + m.type + QStringLiteral("): ") + name(key);
    }
    EXPECT_TRUE(faults.isEmpty()) << shippedPath.toStdString() << ":\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programs, ShippedTranslations, ::testing::ValuesIn(kPrograms));

// Every allow-list entry names a text the sources still collect, so the list
// cannot keep excusing a key that is gone or was renamed.
TEST(KeysShownAsTheyStand, NameCollectedTexts)
{
    QString error;
    const std::set<Key> allowed = readAllowList(error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    std::set<Key> collected;
    // The collected keys do not depend on the target language, so one row for each program is
    // enough.
    for (const Program& program : {kPrograms[0], kPrograms[2]}) {
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        const QString path = temp.filePath(QStringLiteral("fresh.ts"));
        QStringList faults;
        ASSERT_TRUE(collect(program, path, faults)) << faults.join(QLatin1Char('\n')).toStdString();
        Messages fresh;
        ASSERT_TRUE(readTs(path, fresh, error)) << error.toStdString();
        for (const auto& entry : fresh)
            collected.insert(entry.first);
    }
    // The keys of both programs were merged, so an entry may belong to either of them.
    for (const Key& key : allowed)
        EXPECT_EQ(collected.count(key), 1u) << "allow-list entry not in any source: " << name(key).toStdString();
}

} // namespace
