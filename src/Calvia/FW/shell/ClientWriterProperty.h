#pragma once

// One registered drag frame: the window whose geometry is saved, the frames
// open in it in tab order and the current one.

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QString>

class QObject;
class QWidget;

namespace clientframework {

class CClientWriterProperty final {
public:
    CClientWriterProperty(QObject* frame, QWidget* window, int windowType);
    // Deletes the drag frame when it is a widget without a parent widget: a
    // drag frame inside a window belongs to the window.
    ~CClientWriterProperty();
    CClientWriterProperty(const CClientWriterProperty&) = delete;
    CClientWriterProperty& operator=(const CClientWriterProperty&) = delete;

    // Forgets the frame without deleting it (the frame is going away itself).
    void releaseFrame() { m_pFrame = nullptr; }

    QPointer<QObject> m_pFrame;
    QPointer<QWidget> m_pWindow;
    QList<QPair<QString, QString>> m_listEntries;
    int m_iCurrentIndex = 0;
    int m_iWindowType = 0;
};

} // namespace clientframework
