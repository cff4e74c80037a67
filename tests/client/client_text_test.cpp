/*
 * Pins down the client's text conversions and clock arithmetic without a server or a socket:
 * payload bytes to a number, a record to a result line, times to a progress line and to elapsed
 * milliseconds. Qt Test runs a slot ending in _data first, then the slot of the same name once per
 * row, where QFETCH reads the row's values by column name and type. The class has no fields, so
 * rows pass nothing to each other.
 */
#include "client/work_client.h"

#include <QtTest>

class ClientTextTest : public QObject {
    Q_OBJECT

private slots:
    void payloadNumber_data();
    void payloadNumber();
    void resultLineOfNothingScored();
    void resultLineNumberForm_data();
    void resultLineNumberForm();
    void progressLine_data();
    void progressLine();
    void elapsedAcrossMidnight_data();
    void elapsedAcrossMidnight();
};

// White space and one sign may come before the digits, which must then run to the end of the
// payload or to a NUL. Other input yields 0, and so does a number outside the range of int, so a
// result of 0 does not tell a real zero from an error.
void ClientTextTest::payloadNumber_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("number");

    QTest::newRow("digits") << QByteArray("101") << 101;
    QTest::newRow("plus sign") << QByteArray("+101") << 101;
    QTest::newRow("minus sign") << QByteArray("-101") << -101;
    QTest::newRow("leading blanks and tabs") << QByteArray("  \t101") << 101;
    QTest::newRow("leading LF VT FF CR") << QByteArray("\n\v\f\r101") << 101;
    QTest::newRow("blanks before the sign") << QByteArray("  +101") << 101;
    QTest::newRow("leading zeros") << QByteArray("00101") << 101;
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
    QTest::newRow("largest with leading zeros") << QByteArray("0002147483647") << 2147483647;
    QTest::newRow("one above the largest") << QByteArray("2147483648") << 0;
    QTest::newRow("far above") << QByteArray("99999999999999999999999") << 0;
    // Written as a subtraction because 2147483648 does not fit an int: negating that literal would
    // give a wider type than the int column takes.
    QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483647 - 1);
    QTest::newRow("below the smallest") << QByteArray("-2147483649") << 0;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("zeros") << QByteArray("000") << 0;
    QTest::newRow("signed zero") << QByteArray("-0") << 0;
    QTest::newRow("trailing blank") << QByteArray("101 ") << 0;
    QTest::newRow("trailing LF") << QByteArray("101\n") << 0;
    QTest::newRow("trailing letter") << QByteArray("101x") << 0;
    QTest::newRow("decimal point") << QByteArray("101.0") << 0;
    QTest::newRow("blank after the sign") << QByteArray("+ 101") << 0;
    QTest::newRow("two signs") << QByteArray("+-101") << 0;
    QTest::newRow("sign alone") << QByteArray("-") << 0;
    QTest::newRow("white space alone") << QByteArray("   ") << 0;
    QTest::newRow("letters") << QByteArray("OK") << 0;
    QTest::newRow("hexadecimal") << QByteArray("0x65") << 0;
    // The length is passed because a QByteArray built from a bare literal stops at the first NUL.
    // It counts three digits, the NUL and four letters.
    QTest::newRow("NUL ends the number") << QByteArray("101\0junk", 8) << 101;
    // The literal is split because \0101 would be read as the octal escape \010 followed by the
    // digit 1.
    QTest::newRow("NUL first") << QByteArray("\0" "101", 4) << 0;
}

void ClientTextTest::payloadNumber()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, number);
    // The :: is needed: inside the class the plain name finds the test slot, which takes no
    // arguments.
    QCOMPARE(::payloadNumber(payload), number);
}

void ClientTextTest::resultLineOfNothingScored()
{
    const std::uint64_t record[recordLength] = {};
    const QByteArray line = resultLine(7, record);
    QCOMPARE(line, "7" + QByteArray(" 0").repeated(recordLength));
    // With 40 entries the line has 1 + 40 * 2 = 81 bytes, and the CR LF sent after it makes 83.
    QCOMPARE(line.size() + 2, 83);
}

void ClientTextTest::resultLineNumberForm_data()
{
    QTest::addColumn<quint64>("value");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("2^31 - 1") << quint64(2147483647) << QByteArray("2147483647");
    // From 2^31 on, the low 32 bits come out as a signed number: 2147483659 - 4294967296 =
    // -2147483637.
    QTest::newRow("2^31") << quint64(2147483648) << QByteArray("-2147483648");
    QTest::newRow("2^31 + 11") << quint64(2147483659) << QByteArray("-2147483637");
    QTest::newRow("2^32 - 5") << quint64(4294967291) << QByteArray("-5");
    QTest::newRow("high bits not looked at") << quint64(0x100000005) << QByteArray("5");
}

void ClientTextTest::resultLineNumberForm()
{
    QFETCH(quint64, value);
    QFETCH(QByteArray, text);
    std::uint64_t record[recordLength] = {};
    // Filling both ends of the record shows a shifted or shortened loop; the 38 entries between
    // them stay 0.
    record[0] = value;
    record[39] = value;
    const QByteArray middle = QByteArray(" 0").repeated(recordLength - 2);
    QCOMPARE(resultLine(value, record), text + " " + text + middle + " " + text);
}

void ClientTextTest::progressLine_data()
{
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<QString>("seconds");

    QTest::newRow("0 ms") << 0 << "0";
    QTest::newRow("7 ms") << 7 << "0.007";
    QTest::newRow("1500 ms") << 1500 << "1.5";
    QTest::newRow("60000 ms") << 60000 << "60";
    QTest::newRow("123456 ms") << 123456 << "123.456";
    // QTextStream writes six significant digits by default, so 1234.567 is rounded to 1234.57 and,
    // in the next row, 86399.999 to 86400.
    QTest::newRow("1234567 ms, six digits") << 1234567 << "1234.57";
    QTest::newRow("86399999 ms") << 86399999 << "86400";
}

void ClientTextTest::progressLine()
{
    QFETCH(int, elapsed);
    QFETCH(QString, seconds);
    QString line;
    QTextStream out(&line);
    writeProgressLine(out, 2147483647, elapsed, 40);
    QCOMPARE(line, "Prime: 2147483647, time: " + seconds + ", best: 40\n");
}

void ClientTextTest::elapsedAcrossMidnight_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("now");
    QTest::addColumn<int>("elapsed");

    QTest::newRow("same day") << 1000 << 2500 << 1500;
    QTest::newRow("no time") << 5000 << 5000 << 0;
    // A time below the start means that midnight has passed, so a day is added: 500 - 86399000 +
    // 86400000 = 1500.
    QTest::newRow("across midnight") << 86399000 << 500 << 1500;
    QTest::newRow("from midnight to its eve") << 0 << 86399999 << 86399999;
    QTest::newRow("just under a day across midnight") << 1 << 0 << 86399999;
}

void ClientTextTest::elapsedAcrossMidnight()
{
    QFETCH(int, start);
    QFETCH(int, now);
    QFETCH(int, elapsed);
    QCOMPARE(elapsedMs(start, now), elapsed);
}

QTEST_GUILESS_MAIN(ClientTextTest)
#include "client_text_test.moc"
