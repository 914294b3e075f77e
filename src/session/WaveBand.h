#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QWidget>
#include <vector>

class QTimer;

// A band of endlessly rolling waves over a background colour. Each wave is
// a sine line at a share of the band's height, filled below; the waves are
// drawn in order, the last in front. Runs while it is shown.
class WaveBand : public QWidget {
    Q_OBJECT
public:
    struct Wave {
        QColor color;
        int periodMs;             // one full roll
        double heightFactor;      // the wave's mean line, as a share of the band's height from the top
    };

    WaveBand(std::vector<Wave> waves, const QColor &background, QWidget *parent = nullptr);

    // Waves per band width.
    void setFrequency(double frequency) { m_frequency = frequency; }
    void setPhase(double phase) { m_phase = phase; }
    // Height of a wave's crest above its mean line, in logical pixels.
    void setAmplitude(double amplitude) { m_amplitude = amplitude; }

    bool isRunning() const;
    // The wave's line at `x` after `elapsedMs` (for painting and tests).
    double waveY(const Wave &wave, double x, qint64 elapsedMs) const;
    const std::vector<Wave> &waves() const { return m_waves; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::vector<Wave> m_waves;
    QColor m_background;
    double m_frequency = 1.6;
    double m_phase = 10;
    double m_amplitude = 20;
    QElapsedTimer m_clock;
    QTimer *m_timer;
};
