#pragma once

#include "ui/ModalLayer.h"

#include <QColor>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <functional>

class QVariantAnimation;

// One element a coach mark points at, with the words shown beside it.
struct CoachMarkTarget {
    enum class Shape { circle, roundedRect };
    enum class ContentAlign { bottom, top };

    struct Content {
        ContentAlign align = ContentAlign::bottom;
        QMargins padding;
        // Builds the content (the overlay takes ownership).
        std::function<QWidget *()> build;
    };

    QString identifier;
    QPointer<QWidget> target;
    Shape shape = Shape::circle;
    // Whether a tap on the highlight, or on the shadow, ends this target.
    bool enableTargetTap = true;
    bool enableOverlayTap = true;
    QList<Content> contents;
};

// How a coach mark looks and moves.
struct CoachMarkSettings {
    QColor shadow = Qt::black;  // painted at `opacity`
    double opacity = 0.9;
    int paddingFocus = 0;        // extra room around a target
    int focusMs = 600;           // the hole closes onto the target
    int unfocusMs = 600;         // the hole opens again when the target is done
    int pulseMs = 500;           // one beat of the hole while a target is shown
    bool pulse = true;
};

// A first-run highlight over the whole window: the window is dimmed except
// a hole around one target at a time, with its words placed beside it. A
// tap ends the current target (as the target allows); after the last one the
// overlay goes away and the finish callback runs. Keys and clicks never
// reach the page beneath.
class CoachMarkOverlay : public ModalLayer {
    Q_OBJECT
public:
    CoachMarkOverlay(QWidget *context, QList<CoachMarkTarget> targets, CoachMarkSettings settings,
                     std::function<void()> onFinish);
    ~CoachMarkOverlay() override;

    // Shows the first target; false when there is nothing to show.
    bool start();
    // Ends the current target (as a tap does).
    void next();

    int currentIndex() const { return m_index; }
    const CoachMarkSettings &settings() const { return m_settings; }
    // The hole of the current target, in overlay coordinates, at rest.
    QRectF holeRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showTarget(int index);
    void finish();
    void placeContents();
    double restingRadius() const;
    QPointF holeCentre() const;
    double farRadius() const;

    QList<CoachMarkTarget> m_targets;
    CoachMarkSettings m_settings;
    std::function<void()> m_onFinish;
    int m_index = -1;
    double m_radius = 0;  // the hole's radius now
    double m_pulse = 0;   // 0 to 1 while pulsing
    bool m_leaving = false;
    QList<QWidget *> m_contents;
    QVariantAnimation *m_focus;
    QVariantAnimation *m_pulseAnimation;
};

// The program's coach mark: a black shadow at 90 %, no skip button, no
// extra room around a target, 600 ms to focus and to unfocus, a 500 ms
// pulse, starting at the first target; the finish callback runs when the
// last target is done. Call start() on the result to show it.
CoachMarkOverlay *createCoachMarkTutorial(QWidget *context, QList<CoachMarkTarget> targets,
                                          std::function<void()> onFinish);
