// SPDX-License-Identifier: GPL-3.0-or-later
#include "savednotes/SettingValue.h"

#include <QTest>

// How stored and preference values are read. An invalid expected value means "not readable".
class tst_SettingValue : public QObject
{
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
};

// The column "as" names the conversion that conversions() calls. The expected value has the type
// that branch produces: long long for "integer", int for "int16" and bool for the other two.
void tst_SettingValue::conversions_data()
{
    QTest::addColumn<QString>("as");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    const QVariant none;

    // clang-format off
    // Colours are &HBBGGRR in hexadecimal, or a decimal number.
    QTest::newRow("colour, dark blue")      << "integer" << QVariant("&H800000")   << QVariant(0x800000LL);
    QTest::newRow("colour, lower-case &h")  << "integer" << QVariant("&h00ff00")   << QVariant(0x00FF00LL);
    QTest::newRow("colour, spaces around")  << "integer" << QVariant(" &HFF ")     << QVariant(0xFFLL);
    // The same colour as the first row, since 8388608 is 0x800000.
    QTest::newRow("colour, decimal")        << "integer" << QVariant("8388608")    << QVariant(8388608LL);
    QTest::newRow("colour, stored integer") << "integer" << QVariant(255)          << QVariant(255LL);
    // A prefix without digits is unreadable, not 0, which would be black.
    QTest::newRow("colour, &H alone")       << "integer" << QVariant("&H")         << none;
    QTest::newRow("colour, not hex")        << "integer" << QVariant("&HGG0000")   << none;
    QTest::newRow("colour, a word")         << "integer" << QVariant("blue")       << none;
    QTest::newRow("colour, a fraction")     << "integer" << QVariant("1.5")        << none;

    // Truth values: True/False in any case, or a number where 0 is false.
    QTest::newRow("True")                   << "bool" << QVariant("True")          << QVariant(true);
    QTest::newRow("false, lower case")      << "bool" << QVariant("false")         << QVariant(false);
    QTest::newRow("TRUE with spaces")       << "bool" << QVariant(" TRUE ")        << QVariant(true);
    QTest::newRow("0")                      << "bool" << QVariant("0")             << QVariant(false);
    // Any number except 0 is true, so a negative one is too.
    QTest::newRow("-1")                     << "bool" << QVariant("-1")            << QVariant(true);
    // Compared as a number, not as the text "0". Fractions are therefore readable here, while
    // toInteger refuses "1.5".
    QTest::newRow("0.0")                    << "bool" << QVariant("0.0")           << QVariant(false);
    QTest::newRow("&H1")                    << "bool" << QVariant("&H1")           << QVariant(true);
    QTest::newRow("yes")                    << "bool" << QVariant("yes")           << none;
    // Empty text is unreadable, not false, so a caller can tell the two apart.
    QTest::newRow("empty")                  << "bool" << QVariant("")              << none;

    // Counts and indexes are 16-bit: outside that range the fallback (here 9) stands.
    QTest::newRow("largest 16-bit")         << "int16" << QVariant(32767)          << QVariant(32767);
    QTest::newRow("smallest 16-bit")        << "int16" << QVariant(-32768)         << QVariant(-32768);
    // A plain cast to 16 bits would wrap this to -32768; the fallback must come back instead.
    QTest::newRow("one past the largest")   << "int16" << QVariant(32768)          << QVariant(9);
    QTest::newRow("one below the smallest") << "int16" << QVariant(-32769)         << QVariant(9);
    QTest::newRow("stored as text")         << "int16" << QVariant("12")           << QVariant(12);
    // The hexadecimal form works for counts too: 7FFF is 32767, just within the range.
    QTest::newRow("&H7FFF")                 << "int16" << QVariant("&H7FFF")       << QVariant(32767);
    QTest::newRow("a word")                 << "int16" << QVariant("many")         << QVariant(9);
    QTest::newRow("missing")                << "int16" << QVariant()               << QVariant(9);

    // The sound and colour switches compare with the number 1.
    QTest::newRow("1 as text")              << "one" << QVariant("1")              << QVariant(true);
    QTest::newRow("1 as number")            << "one" << QVariant(1)                << QVariant(true);
    // The comparison is numeric, so another spelling of 1 counts as well.
    QTest::newRow("1.0")                    << "one" << QVariant("1.0")            << QVariant(true);
    QTest::newRow("2")                      << "one" << QVariant("2")              << QVariant(false);
    // The same text is true for toBool, so the two functions can't stand in for each other.
    QTest::newRow("True is not 1")          << "one" << QVariant("True")           << QVariant(false);
    QTest::newRow("empty is not 1")         << "one" << QVariant("")               << QVariant(false);
    // clang-format on
}

void tst_SettingValue::conversions()
{
    QFETCH(QString, as);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);

    // Stays invalid when a conversion yields nothing, and so equals the rows' none.
    QVariant got;
    if (as == QLatin1String("integer")) {
        if (const auto n = SettingValue::toInteger(value))
            got = qlonglong(*n);
    } else if (as == QLatin1String("bool")) {
        // The condition asks whether there is a result, not whether it is true: a readable false
        // still sets got.
        if (const auto b = SettingValue::toBool(value))
            got = *b;
    } else if (as == QLatin1String("int16")) {
        // The 9 is the fallback that the "int16" rows expect. This conversion has no unreadable
        // result, so got is always set here.
        got = int(SettingValue::toInt16(value, "Notes", 9));
    } else {
        // Takes whatever the branches above did not, which in this table is "one". Text that is no
        // number gives false here, not an invalid value.
        got = SettingValue::equalsOne(value);
    }
    QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(tst_SettingValue)
#include "tst_settingvalue.moc"
