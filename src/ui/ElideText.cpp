/*
 * Shortens a text to a width with Qt's elidedText and then tidies the cut. Removing joiners before
 * the ellipsis can change the shape, and so the width, of the last letter, so elide() measures
 * again and drops characters until the result fits. Both elideEnd() overloads share that template,
 * one measuring in int and one in qreal.
 */
#include "ui/ElideText.h"

namespace {

const QChar ellipsis(0x2026);

bool isJoiner(QChar c) {
    return c == QChar(0x200C) || c == QChar(0x200D);
}

// Drops the last character (a whole surrogate pair) before the ellipsis.
void dropBeforeEllipsis(QString &cut) {
    qsizetype end = cut.size() - 1;
    if (end <= 0)
        return;
    // The end > 1 test keeps at(end - 2) in range; removing half a pair would leave a broken
    // character.
    const qsizetype width = end > 1 && cut.at(end - 1).isLowSurrogate() && cut.at(end - 2).isHighSurrogate() ? 2 : 1;
    cut.remove(end - width, width);
}

template <typename Metrics, typename Width>
QString elide(const Metrics &metrics, const QString &text, Width width) {
    const QString cut = metrics.elidedText(text, Qt::ElideRight, width);
    // An uncut text returns before the clean-up, so its own joiners stay.
    if (cut == text)
        return cut;
    QString shown = withoutJoinersBeforeEllipsis(cut);
    // The letter before the ellipsis may now take a wider end form.
    while (shown.size() > 1 && metrics.horizontalAdvance(shown) > width) {
        dropBeforeEllipsis(shown);
        shown = withoutJoinersBeforeEllipsis(shown);
    }
    return shown;
}

}  // namespace

QString withoutJoinersBeforeEllipsis(QString cut) {
    if (!cut.endsWith(ellipsis))
        return cut;
    // For "ab", one joiner and the ellipsis, run goes from 3 to 2 and one character is removed at
    // 2.
    qsizetype run = cut.size() - 1;
    while (run > 0 && isJoiner(cut.at(run - 1)))
        --run;
    cut.remove(run, cut.size() - 1 - run);
    return cut;
}

QString elideEnd(const QFontMetrics &metrics, const QString &text, int width) {
    return elide(metrics, text, width);
}

QString elideEnd(const QFontMetricsF &metrics, const QString &text, qreal width) {
    return elide(metrics, text, width);
}
