#pragma once

#include <QWidget>
#include <functional>

class QTimer;

// A clock in milliseconds that only moves forward.
using CountdownClock = std::function<qint64()>;

// A round countdown: a teal ring (stroke 20, rounded ends) that fills in
// dark as the time runs out, around a navy centre with the whole seconds
// left in white. It starts the first time it is shown, runs down to 0 and
// then emits finished() once. The box is 50 × 50; the ring reaches 10
// beyond it on every side, so the widget is 70 × 70.
class CircularCountdown : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultDurationMs = 90000;

    // `clock` defaults to the machine's steady clock.
    explicit CircularCountdown(int durationMs = defaultDurationMs, CountdownClock clock = {},
                               QWidget *parent = nullptr);

    int durationMs() const { return m_durationMs; }
    bool isStarted() const { return m_started; }
    bool isFinished() const { return m_finished; }
    int remainingMs() const;
    // The whole seconds left (0 when less than a second is left).
    int secondsLeft() const;

    QSize sizeHint() const override;

    // The steady clock of the machine, in milliseconds.
    static qint64 steadyMilliseconds();

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void start();
    void tick();

    int m_durationMs;
    CountdownClock m_clock;
    qint64 m_startMs = 0;
    bool m_started = false;
    bool m_finished = false;
    QTimer *m_timer;
};
