#include "ui/OverlayHost.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

namespace {
const char hostProperty[] = "nivaroOverlayHost";

// Gives the keyboard back to a layer: to the field of it that last had the
// focus (a sheet's name field), else to the layer itself.
void focusLayer(QWidget *layer) {
    QWidget *last = layer->focusWidget();
    if (last && layer->isAncestorOf(last) && last->isVisible() && last->isEnabled())
        last->setFocus(Qt::PopupFocusReason);
    else
        layer->setFocus(Qt::PopupFocusReason);
}
}

OverlayHost::OverlayHost(QWidget *window) : QObject(window), m_window(window) {
    m_window->setProperty(hostProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    m_window->installEventFilter(this);
}

OverlayHost::~OverlayHost() {
    if (m_filtering)
        qApp->removeEventFilter(this);
}

OverlayHost *OverlayHost::of(const QWidget *widget) {
    if (!widget)
        return nullptr;
    // Layers are children of the window, so window() finds the host also
    // for widgets inside a dialog or sheet.
    const QWidget *window = widget->window();
    return qobject_cast<OverlayHost *>(window->property(hostProperty).value<QObject *>());
}

void OverlayHost::addLayer(QWidget *layer, Kind kind) {
    Q_ASSERT(layer);
    Layer entry{layer, kind, nullptr};
    layer->setParent(m_window);
    if (kind == Kind::Modal) {
        entry.focusBefore = QApplication::focusWidget();
        layer->setGeometry(m_window->rect());
        layer->setFocusPolicy(Qt::StrongFocus);
    }
    m_layers.push_back(entry);
    connect(layer, &QObject::destroyed, this, &OverlayHost::forget);
    layer->show();
    restack();
    if (kind == Kind::Modal) {
        if (!m_filtering) {
            qApp->installEventFilter(this);
            m_filtering = true;
        }
        // Focus moves into the new layer (its first focusable child, or the
        // layer itself), away from the page beneath.
        QWidget *first = layer->nextInFocusChain();
        if (first && layer->isAncestorOf(first) && first->focusPolicy() != Qt::NoFocus)
            first->setFocus(Qt::PopupFocusReason);
        else
            layer->setFocus(Qt::PopupFocusReason);
        Q_EMIT modalLayersChanged();
    }
}

void OverlayHost::forget(QObject *layer) {
    bool wasModal = false;
    QPointer<QWidget> focusBefore;
    for (const Layer &entry : m_layers) {
        // A destroyed QWidget's QPointer is already null here.
        if (entry.widget.isNull() || entry.widget == layer) {
            if (entry.kind == Kind::Modal) {
                wasModal = true;
                focusBefore = entry.focusBefore;
            }
        }
    }
    m_layers.erase(std::remove_if(m_layers.begin(), m_layers.end(),
                                  [layer](const Layer &l) { return l.widget.isNull() || l.widget == layer; }),
                   m_layers.end());
    if (!wasModal)
        return;
    if (QWidget *top = topModalLayer()) {
        focusLayer(top);
    } else {
        if (m_filtering) {
            qApp->removeEventFilter(this);
            m_filtering = false;
        }
        // The focus goes back where it was, unless something took it while
        // the layer went away (a page chosen in a menu takes the keyboard).
        if (focusBefore && !QApplication::focusWidget())
            focusBefore->setFocus(Qt::PopupFocusReason);
    }
    Q_EMIT modalLayersChanged();
}

void OverlayHost::restack() {
    // Modal layers in their order, floating banners above them all.
    for (const Layer &layer : m_layers)
        if (layer.widget && layer.kind == Kind::Modal)
            layer.widget->raise();
    for (const Layer &layer : m_layers)
        if (layer.widget && layer.kind == Kind::Floating)
            layer.widget->raise();
}

QWidget *OverlayHost::topModalLayer() const {
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it)
        if (it->widget && it->kind == Kind::Modal && !it->widget->isHidden())
            return it->widget;
    return nullptr;
}

bool OverlayHost::isUnderTopModal(QObject *receiver) const {
    QWidget *top = topModalLayer();
    if (!top)
        return false;
    auto *widget = qobject_cast<QWidget *>(receiver);
    if (!widget) {
        // A shortcut object: judged by the widget it belongs to.
        if (receiver && receiver->parent())
            widget = qobject_cast<QWidget *>(receiver->parent());
        if (!widget)
            return false;
    }
    if (widget->window() != m_window)
        return false;
    if (widget == top || top->isAncestorOf(widget))
        return false;
    // Floating banners stay usable.
    for (const Layer &layer : m_layers)
        if (layer.widget && layer.kind == Kind::Floating &&
            (widget == layer.widget || layer.widget->isAncestorOf(widget)))
            return false;
    return true;
}

bool OverlayHost::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window && event->type() == QEvent::Resize) {
        for (const Layer &layer : m_layers)
            if (layer.widget && layer.kind == Kind::Modal)
                layer.widget->setGeometry(m_window->rect());
        return false;
    }
    if (!m_filtering)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // A key that a layer's widgets leave unhandled travels on to the
        // window, which runs the back action (Escape) for the top layer.
        // Keys of widgets beneath the barrier were dropped before they could
        // travel that far.
        if (watched == m_window)
            break;
        if (isUnderTopModal(watched))
            return true;
        break;
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
        if (isUnderTopModal(watched))
            return true;
        break;
    case QEvent::FocusIn:
        // Focus that lands beneath the barrier goes back to the layer (to
        // its field that had it last).
        if (isUnderTopModal(watched)) {
            if (QWidget *top = topModalLayer())
                QMetaObject::invokeMethod(top, [top] { focusLayer(top); }, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return false;
}
