#pragma once

#include <QObject>
#include <QStringList>

// Base of the screen controllers: holds a screen's state and tells its views which parts
// to rebuild. A view connects to refresh() and rebuilds only the parts bound to the view
// identifiers it receives (an empty list means every part).
//
// Controllers live in the ServiceRegistry; onReady() runs once when the view that needs the
// controller first made it, onClose() when the registry removes it.
class ViewController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void onReady() {}
    virtual void onClose() {}

    // Asks the views to rebuild the named parts.
    void update(const QStringList &viewIds = {}) { emit refresh(viewIds); }

    // Whether a refresh of `viewIds` concerns the part `viewId`.
    static bool concerns(const QStringList &viewIds, const QString &viewId)
    {
        return viewIds.isEmpty() || viewIds.contains(viewId);
    }

signals:
    void refresh(const QStringList &viewIds);
};
