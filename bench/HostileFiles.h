#pragma once

// Files a user may pick, ordinary and hostile, written for the benchmarks
// of bench_picked_files.cpp. Each writer streams to the file, so the
// benchmark's peak memory is that of the reading alone.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace hostile {

// One message as phone backup tools write it (about 480 bytes).
inline QByteArray backupMessage(int index, const QByteArray &body = {}) {
    const QByteArray text = body.isEmpty()
                                ? "بانک ملت&#10;حساب 0123456789&#10;واریز&#10;مبلغ : " + QByteArray::number(1000 + index) +
                                      ",000&#10;1403/09/12-12:40&#10;مانده: 12,500,000"
                                : body;
    return "  <sms protocol=\"0\" address=\"+98700" + QByteArray::number(index % 7) + "\" date=\"" +
           QByteArray::number(1700000000000LL + index) + "\" type=\"" + QByteArray::number(index % 3 + 1) +
           "\" subject=\"null\" body=\"" + text +
           "\" toa=\"null\" sc_toa=\"null\" service_center=\"null\" read=\"1\" status=\"-1\" locked=\"0\" "
           "date_sent=\"1700000000000\" sub_id=\"1\" readable_date=\"Nov 14, 2023 11:43:20 PM\" "
           "contact_name=\"(Unknown)\" />\n";
}

inline QByteArray backupHead() {
    return "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n<smses count=\"0\" backup_set=\"x\">\n";
}

inline QByteArray backupTail() {
    return "</smses>\n";
}

// A backup of `count` messages, or of as many as fit in `bytes` when it is
// given; `spoil(index)` may give a message's body instead (an unreadable
// one, say). Cut at `cutAt` (a fraction of the whole) when below 1.
template <typename Spoil>
inline bool writeBackup(const QString &path, int count, qint64 bytes, double cutAt, Spoil spoil) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray buffer = backupHead();
    qint64 written = 0;
    for (int index = 0; bytes > 0 || index < count; ++index) {
        buffer += backupMessage(index, spoil(index));
        if (bytes > 0 && written + buffer.size() + 64 * 1024 > bytes)
            break;
        if (buffer.size() > 4 * 1024 * 1024) {
            written += file.write(buffer);
            buffer.clear();
        }
    }
    buffer += backupTail();
    written += file.write(buffer);
    file.close();
    if (cutAt < 1)
        return QFile::resize(path, qint64(written * cutAt));
    return true;
}

inline bool writeBackup(const QString &path, int count, qint64 bytes = 0, double cutAt = 1) {
    return writeBackup(path, count, bytes, cutAt, [](int) { return QByteArray(); });
}

// One entity of 4,000 characters referenced `references` times (79 KB for
// 20,000): the expansion a DTD allows.
inline QByteArray entityBackup(int references) {
    return "<?xml version='1.0'?>\n<!DOCTYPE smses [<!ENTITY a \"" + QByteArray(4000, 'a') + "\">]>\n<smses>" +
           backupMessage(0, QByteArray("&a;").repeated(references)) + backupTail();
}

// One message with `count` attributes (1.1 MB for 100,000).
inline QByteArray attributeBackup(int count) {
    QByteArray many = "  <sms type=\"1\" body=\"x\"";
    for (int index = 0; index < count; ++index)
        many += " a" + QByteArray::number(index) + "=\"\"";
    return backupHead() + many + " />\n" + backupMessage(1) + backupTail();
}

// A contact whose quoted-printable name runs over `breaks` soft breaks
// (480 KB for 60,000), then `cards` ordinary contacts.
inline QByteArray softBreakVCard(int breaks, int cards = 0) {
    QByteArray file = "BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" +
                      QByteArray("=D9=86=\n").repeated(breaks) + "\nTEL;CELL:09120000000\nEND:VCARD\n";
    for (int index = 0; index < cards; ++index)
        file += "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;=D9=86=DB=8C=D9=85=D8=A7;;;\n"
                "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D9=86=DB=8C=D9=85=D8=A7 =D9=85=D8=B1=D8=A7=\n"
                "=D8=AF=DB=8C " + QByteArray::number(index) + "\nTEL;CELL:0912" + QByteArray::number(1000000 + index) +
                "\nEND:VCARD\n";
    return file;
}

}  // namespace hostile
