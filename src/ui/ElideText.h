#pragma once

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>

// A text cut off at its end with an ellipsis to fit a width, as Qt's
// elidedText cuts it, but without a zero-width non-joiner or joiner
// (U+200C, U+200D) left before the ellipsis: a name cut inside a word ends
// in the letter's own form and copies no invisible mark. A text that fits
// comes back whole.
QString elideEnd(const QFontMetrics &metrics, const QString &text, int width);
QString elideEnd(const QFontMetricsF &metrics, const QString &text, qreal width);

// `cut` without the joiners just before its final ellipsis (unchanged when
// it does not end in one).
QString withoutJoinersBeforeEllipsis(QString cut);
