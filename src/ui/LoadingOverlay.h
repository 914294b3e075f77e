#pragma once

#include <QPointer>

class QWidget;
class ModalLayer;

// A page's holder of its busy overlay: empty, or the one overlay it shows.
// Keep one per page (a member), and show and hide through the functions
// below:
//
//     showLoading(m_loading, this);   // on a busy state (idempotent)
//     hideLoading(m_loading);         // on every other state
//
// The overlay is a modal layer of the window: a barrier of 0x80000000 that
// takes every click and key, with a box in its centre holding an activity
// spinner and "چند لحظه صبر کنید". It cannot be dismissed by the user.
// It goes away with hideLoading, when the holder is destroyed, when the
// context widget is destroyed, and when the context's page leaves the
// navigation history, so an overlay never outlives its page.
class LoadingOverlay {
public:
    LoadingOverlay() = default;
    ~LoadingOverlay();
    LoadingOverlay(const LoadingOverlay &) = delete;
    LoadingOverlay &operator=(const LoadingOverlay &) = delete;

    bool isShown() const;
    // The overlay's layer while shown (for tests).
    ModalLayer *layer() const { return m_layer; }

private:
    friend void showLoading(LoadingOverlay &holder, QWidget *context);
    friend void hideLoading(LoadingOverlay &holder);
    QPointer<ModalLayer> m_layer;
};

// Shows the busy overlay over the window of `context`, unless the holder
// already holds one.
void showLoading(LoadingOverlay &holder, QWidget *context);
// Removes the holder's overlay, if any.
void hideLoading(LoadingOverlay &holder);
