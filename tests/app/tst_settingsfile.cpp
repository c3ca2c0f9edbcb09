/*
 * Tests the INI file class and the login settings kept in ayar.ini. IniFile is checked on its own:
 * the exact bytes it writes, how its parser treats blanks, case, comments, repeated names and
 * broken input, and that any value survives a write and a parse unchanged. The login functions
 * girisAyarlariniYaz and girisAyarlariniOku are then checked on real files in temporary folders.
 * The settings folder comes from XDG_CONFIG_HOME, HOME or an override. Writing keeps other
 * sections, leaves only owner rights on the file, and replaces a symbolic link instead of
 * following it.
 */
#include "app/ayardosyasi.h"
#include "app/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvan;

// The INI file class and the last login kept in ayar.ini.
class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { setAyarKlasoruOverride(QString()); }

    void roundTripKeepsTurkishKey();
    void valuesReadBackUnchanged_data();
    void valuesReadBackUnchanged();
    void parsing_data();
    void parsing();
    void missingFileIsEmpty();
    void saveCreatesFolderAndKeepsOtherContent();
    void saveFailureIsReported();
    void settingsFolder();
    void loginSettings_data();
    void loginSettings();
    void loginSettingsWrittenWhateverRemember();
    void loginSettingsOwnerOnly_data();
    void loginSettingsOwnerOnly();
    void symbolicLinkReplacedNotFollowed();
};

// The saved bytes are compared exactly: keys come out in the order they were set, there are no
// blanks around '=', every line ends in LF, and a false bool is written as 0.
void TestSettingsFile::roundTripKeepsTurkishKey()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ayar.ini"));
    IniFile ini;
    ini.setValue(QStringLiteral("kullanici"), QStringLiteral("isim"), QStringLiteral("ALİ"));
    ini.setValue(QStringLiteral("kullanici"), QStringLiteral("sifre"), QStringLiteral("ŞİFRE1"));
    ini.setBool(QStringLiteral("kullanici"), QStringLiteral("hatırla"), false);
    QVERIFY(ini.save(path));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()),
             QStringLiteral("[kullanici]\nisim=ALİ\nsifre=ŞİFRE1\nhatırla=0\n"));

    IniFile back;
    QVERIFY(back.load(path));
    // keys() gives the insertion order back after a load, not a sorted one.
    QCOMPARE(back.keys(QStringLiteral("kullanici")),
             (QStringList{QStringLiteral("isim"), QStringLiteral("sifre"),
                          QStringLiteral("hatırla")}));
    QCOMPARE(back.value(QStringLiteral("kullanici"), QStringLiteral("isim")),
             QStringLiteral("ALİ"));
    QCOMPARE(back.value(QStringLiteral("kullanici"), QStringLiteral("sifre")),
             QStringLiteral("ŞİFRE1"));
    // The default passed is true, so a false result can only come from the stored 0.
    QCOMPARE(back.boolValue(QStringLiteral("kullanici"), QStringLiteral("hatırla"), true), false);
    // The dotless letter is a letter of its own: "hatirla" is another key.
    QVERIFY(!back.contains(QStringLiteral("kullanici"), QStringLiteral("hatirla")));
}

// Each value is written with toUtf8 and read back with parse. Values with outer blanks, '=', ';',
// '#', brackets or quotes must be written in a form the parser restores unchanged.
void TestSettingsFile::valuesReadBackUnchanged_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QStringLiteral("ABC123");
    QTest::newRow("empty") << QString();
    QTest::newRow("leading and trailing blanks") << QStringLiteral("  GİZLİ ");
    QTest::newRow("inner blanks") << QStringLiteral("A B  C");
    QTest::newRow("equals and semicolon") << QStringLiteral("a=b;c#d");
    QTest::newRow("quoted") << QStringLiteral("\"X\"");
    // A lone quote character must not be taken for an opening quote that swallows the rest of the
    // line.
    QTest::newRow("single quote char") << QStringLiteral("\"");
    QTest::newRow("brackets") << QStringLiteral("[kullanici]");
}

void TestSettingsFile::valuesReadBackUnchanged()
{
    QFETCH(QString, value);
    IniFile ini;
    ini.setValue(QStringLiteral("kullanici"), QStringLiteral("sifre"), value);
    IniFile back;
    // The "?" default tells a missing key from an empty value. The empty row must come back empty,
    // so an empty value still writes its key.
    back.parse(ini.toUtf8());
    QCOMPARE(back.value(QStringLiteral("kullanici"), QStringLiteral("sifre"), QStringLiteral("?")),
             value);
}

void TestSettingsFile::parsing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // Blanks around the key and the value are trimmed and the CR of a CRLF line is dropped: "
    // isim = VELİ \r" gives key isim and value VELİ.
    QTest::newRow("CRLF lines and blanks")
        << QByteArray("[kullanici]\r\n  isim = VELİ \r\nsifre=1\r\n") << "kullanici" << "isim"
        << "VELİ";
    // A UTF-8 byte order mark before the first line is skipped; otherwise "[kullanici]" would not
    // be read as a section header.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[kullanici]\nisim=A\n")
                                     << "kullanici" << "isim" << "A";
    QTest::newRow("names without regard to case")
        << QByteArray("[KULLANICI]\nISIM=B\n") << "kullanici" << "isim" << "B";
    // When a key repeats, the first value wins: a=1 then a=2 reads as 1.
    QTest::newRow("first of repeated keys") << QByteArray("[k]\na=1\na=2\n") << "k" << "a"
                                            << "1";
    // A section named again later goes on collecting into the same section, so b=2 under the
    // second [k] is found in k.
    QTest::newRow("repeated section merges") << QByteArray("[k]\na=1\n[x]\n[k]\nb=2\n") << "k"
                                             << "b" << "2";
    QTest::newRow("comments skipped") << QByteArray("[k]\n;a=1\n#a=2\na=3\n") << "k" << "a"
                                      << "3";
    // A key before any section header belongs nowhere and is dropped, so k has no key a.
    QTest::newRow("key outside a section ignored") << QByteArray("a=1\n[k]\n") << "k" << "a"
                                                   << "<none>";
    QTest::newRow("other section") << QByteArray("[x]\na=1\n") << "k" << "a" << "<none>";
    QTest::newRow("line without equals") << QByteArray("[k]\ngarbage\na=1\n") << "k" << "a"
                                         << "1";
    QTest::newRow("value with equals") << QByteArray("[k]\na=b=c\n") << "k" << "a" << "b=c";
    // An unclosed "[k" still opens section k.
    QTest::newRow("unclosed section") << QByteArray("[k\na=1\n") << "k" << "a" << "1";
    // The length 13 is given because the data holds a NUL byte (4 + 5 + 4 bytes). The junk line
    // must not stop parsing, and the invalid byte in a's value reads as U+FFFD.
    QTest::newRow("binary garbage") << QByteArray("[k]\n\x00\xff=\xfe\na=\xff\n", 13) << "k"
                                    << "a" << QString(QChar::ReplacementCharacter);
    // Surrounding double quotes are removed and the blanks inside them are kept.
    QTest::newRow("quoted value") << QByteArray("[k]\na=\" x \"\n") << "k" << "a" << " x ";
}

void TestSettingsFile::parsing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    IniFile ini;
    ini.parse(content);
    QCOMPARE(ini.value(section, key, QStringLiteral("<none>")), value);
}

// The value set before the load shows that a failed load still clears the object; load returns
// false when the file is missing.
void TestSettingsFile::missingFileIsEmpty()
{
    QTemporaryDir dir;
    IniFile ini;
    ini.setValue(QStringLiteral("k"), QStringLiteral("a"), QStringLiteral("1"));
    QVERIFY(!ini.load(dir.filePath(QStringLiteral("yok.ini"))));
    QVERIFY(ini.sections().isEmpty());
    // With nothing loaded, boolValue returns the default it was given.
    QVERIFY(ini.boolValue(QStringLiteral("kullanici"), QStringLiteral("hatırla"), true));
}

// The block closes the QFile before girisAyarlariniYaz opens the same path.
void TestSettingsFile::saveCreatesFolderAndKeepsOtherContent()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a/b/ayar.ini"));
    {
        QDir().mkpath(dir.filePath(QStringLiteral("a/b")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[pencere]\ngenislik=800\n[kullanici]\nisim=ESKİ\n");
    }
    // Writing the login replaces the values in kullanici and leaves the pencere section as it was.
    QVERIFY(girisAyarlariniYaz(path, {true, QStringLiteral("YENİ"), QStringLiteral("S")}));
    IniFile ini;
    QVERIFY(ini.load(path));
    QCOMPARE(ini.value(QStringLiteral("pencere"), QStringLiteral("genislik")),
             QStringLiteral("800"));
    QCOMPARE(ini.value(QStringLiteral("kullanici"), QStringLiteral("isim")),
             QStringLiteral("YENİ"));

    const QString fresh = dir.filePath(QStringLiteral("x/y/z/ayar.ini"));
    // save creates every missing parent folder, here x, y and z.
    QVERIFY(IniFile().save(fresh));
    QVERIFY(QFile::exists(fresh));
}

// save reports false when a parent of the path is a regular file, since no folder can be made
// there.
void TestSettingsFile::saveFailureIsReported()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("dosya")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A file stands where the folder should be.
    QVERIFY(!IniFile().save(dir.filePath(QStringLiteral("dosya/ayar.ini"))));
}

// The environment is restored before any QCOMPARE, because a failing QCOMPARE returns at once and
// would leave XDG_CONFIG_HOME and HOME changed for later tests.
void TestSettingsFile::settingsFolder()
{
    QTemporaryDir dir;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray oldHome = qgetenv("HOME");

    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("cfg")).toLocal8Bit());
    const QString fromXdg = AyarKlasoru();
    // A relative XDG_CONFIG_HOME is ignored and the folder falls back to HOME/.config/Orvan.
    qputenv("XDG_CONFIG_HOME", "relative/ignored");
    qputenv("HOME", dir.filePath(QStringLiteral("ev")).toLocal8Bit());
    const QString fromHome = AyarKlasoru();
    const QString file = ayarDosyasi();
    setAyarKlasoruOverride(dir.filePath(QStringLiteral("test/")));
    const QString overridden = AyarKlasoru();

    qputenv("HOME", oldHome);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);

    QCOMPARE(fromXdg, dir.filePath(QStringLiteral("cfg/Orvan")));
    QCOMPARE(fromHome, dir.filePath(QStringLiteral("ev/.config/Orvan")));
    QCOMPARE(file, dir.filePath(QStringLiteral("ev/.config/Orvan/ayar.ini")));
    // The trailing slash of the override is not kept in the returned folder.
    QCOMPARE(overridden, dir.filePath(QStringLiteral("test")));
    // AyarKlasoru creates the folder it returns, so both folders exist afterwards.
    QVERIFY(QDir(fromXdg).exists());
    QVERIFY(QDir(fromHome).exists());
}

void TestSettingsFile::loginSettings_data()
{
    QTest::addColumn<QByteArray>("content");   // "<none>": no file
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");

    // Without a file the reader returns no value at all rather than defaults.
    QTest::newRow("no file") << QByteArray("<none>") << false << true << QString() << QString();
    QTest::newRow("remembered")
        << QByteArray("[kullanici]\nisim=ALİ\nsifre=123\nhatırla=1\n") << true << true
        << QStringLiteral("ALİ") << QStringLiteral("123");
    // With hatırla=0 neither the name nor the password is returned, though both are in the file.
    QTest::newRow("not remembered: neither name nor password")
        << QByteArray("[kullanici]\nisim=ALİ\nsifre=123\nhatırla=0\n") << true << false
        << QString() << QString();
    // A missing hatırla key counts as remembered, and the missing sifre reads as empty.
    QTest::newRow("key missing counts as remembered")
        << QByteArray("[kullanici]\nisim=ALİ\n") << true << true << QStringLiteral("ALİ")
        << QString();
    QTest::newRow("ASCII spelling is not the key")
        << QByteArray("[kullanici]\nisim=ALİ\nhatirla=0\n") << true << true
        << QStringLiteral("ALİ") << QString();
    // Only a numeric value can turn remembering off; "evet" leaves it on.
    QTest::newRow("non-numeric counts as remembered")
        << QByteArray("[kullanici]\nisim=A\nhatırla=evet\n") << true << true
        << QStringLiteral("A") << QString();
    // An existing empty file still gives a value, filled with the defaults.
    QTest::newRow("empty file") << QByteArray() << true << true << QString() << QString();
}

void TestSettingsFile::loginSettings()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QFETCH(bool, remember);
    QFETCH(QString, name);
    QFETCH(QString, password);

    QTemporaryDir dir;
    // With the override on the temporary folder, ayarDosyasi points at ayar.ini inside it.
    setAyarKlasoruOverride(dir.path());
    const QString path = ayarDosyasi();
    if (content != "<none>") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const std::optional<GirisAyarlari> read = girisAyarlariniOku(path);
    QCOMPARE(read.has_value(), exists);
    if (!read)
        return;
    QCOMPARE(read->hatirla, remember);
    QCOMPARE(read->isim, name);
    QCOMPARE(read->sifre, password);
}

// The name and password are written even when hatirla is false; only the reader hides them. The
// blanks around " Ş1 " must be kept.
void TestSettingsFile::loginSettingsWrittenWhateverRemember()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Orvan/ayar.ini"));
    QVERIFY(girisAyarlariniYaz(path, {false, QStringLiteral("ALİ"), QStringLiteral(" Ş1 ")}));
    IniFile ini;
    QVERIFY(ini.load(path));
    QCOMPARE(ini.value(QStringLiteral("kullanici"), QStringLiteral("isim")), QStringLiteral("ALİ"));
    QCOMPARE(ini.value(QStringLiteral("kullanici"), QStringLiteral("sifre")),
             QStringLiteral(" Ş1 "));
    QCOMPARE(ini.value(QStringLiteral("kullanici"), QStringLiteral("hatırla")),
             QStringLiteral("0"));
    // Read back by the login: not remembered, so nothing is put into the boxes.
    const auto read = girisAyarlariniOku(path);
    QVERIFY(read && !read->hatirla && read->isim.isEmpty());

    QVERIFY(girisAyarlariniYaz(path, {true, QStringLiteral("ALİ"), QStringLiteral(" Ş1 ")}));
    const auto again = girisAyarlariniOku(path);
    QVERIFY(again && again->hatirla);
    QCOMPARE(again->sifre, QStringLiteral(" Ş1 "));
}

namespace {

// herkes holds every group and other bit and sahip the owner bits. Masking with both leaves the Qt
// user bits out of the comparisons.
const QFileDevice::Permissions herkes = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                        | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                        | QFileDevice::WriteOther | QFileDevice::ExeOther;
const QFileDevice::Permissions sahip =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

// The file always ends with owner read and write only. A folder made by the write gets owner
// rights only, and an existing folder keeps its rights.
void TestSettingsFile::loginSettingsOwnerOnly_data()
{
    QTest::addColumn<bool>("folderExists");   // 0755 beforehand, kept as it is
    QTest::addColumn<bool>("fileExists");     // 0644 beforehand, tightened
    QTest::newRow("new folder, new file") << false << false;
    QTest::newRow("existing folder, new file") << true << false;
    QTest::newRow("existing folder, file open to others") << true << true;
}

void TestSettingsFile::loginSettingsOwnerOnly()
{
    QFETCH(bool, folderExists);
    QFETCH(bool, fileExists);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("cfg/Orvan"));
    const QFileDevice::Permissions acik = QFileDevice::Permissions::fromInt(0x7755);   // rwxr-xr-x
    if (folderExists) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, acik));
    }
    setAyarKlasoruOverride(folder);
    const QString path = ayarDosyasi();
    if (fileExists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[kullanici]\nisim=ESKİ\n");
        file.close();
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions::fromInt(0x6644)));
    }

    QVERIFY(girisAyarlariniYaz(path, {true, QStringLiteral("ALİ"), QStringLiteral("GİZLİ")}));
    const QFileDevice::Permissions dosya = QFileInfo(path).permissions();
    // Owner read and write only: no execute bit and nothing for group or others, even when the old
    // file was readable by them.
    QCOMPARE(dosya & (herkes | sahip), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QFileDevice::Permissions klasor = QFileInfo(folder).permissions();
    if (folderExists)
        QCOMPARE(klasor & (herkes | sahip), acik & (herkes | sahip));
    else
        QCOMPARE(klasor & (herkes | sahip), sahip);
    // The tightened file can still be read back by its owner.
    QCOMPARE(girisAyarlariniOku(path)->sifre, QStringLiteral("GİZLİ"));
}

void TestSettingsFile::symbolicLinkReplacedNotFollowed()
{
    // ayar.ini made a link to another file of the user: the login neither reads
    // it nor writes into it or changes its rights; the link becomes a file.
    QTemporaryDir dir;
    const QString hedef = dir.filePath(QStringLiteral("baska.txt"));
    QFile baska(hedef);
    QVERIFY(baska.open(QIODevice::WriteOnly));
    baska.write("[kullanici]\nisim=BASKA\n");
    baska.close();
    const QFileDevice::Permissions izinler = QFile::permissions(hedef);
    const QString path = dir.filePath(QStringLiteral("ayar.ini"));
    QVERIFY(QFile::link(hedef, path));

    // The link is refused as a source, though its target holds valid INI with a name in it.
    QVERIFY(!girisAyarlariniOku(path).has_value());
    GirisAyarlari ayarlar;
    ayarlar.isim = QStringLiteral("ALİ");
    ayarlar.sifre = QStringLiteral("1");
    ayarlar.hatirla = true;
    QVERIFY(girisAyarlariniYaz(path, ayarlar));
    // After writing, ayar.ini is a regular file of its own; the link's target keeps its content
    // and rights.
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(girisAyarlariniOku(path)->isim, QStringLiteral("ALİ"));
    QVERIFY(baska.open(QIODevice::ReadOnly));
    QCOMPARE(baska.readAll(), QByteArray("[kullanici]\nisim=BASKA\n"));
    QCOMPARE(QFile::permissions(hedef), izinler);
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"

