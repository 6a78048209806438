#pragma once

#include <QObject>

namespace clientframework {

// The one-time start of the client's non-visual libraries: the permission
// manager and remote-configuration controller of the UI data library, the
// operation-log sink, and the communication libraries.
class CInitLogicalObject final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CInitLogicalObject)

public:
    explicit CInitLogicalObject(QObject* parent = nullptr);
    ~CInitLogicalObject() override;

    // True when the communication libraries run; a second call does nothing.
    bool Init();
    // False when stopping the communication libraries failed (the flag stays).
    bool UnInit();

    bool isInitialisedForTesting() const { return m_bInit; }

private:
    bool m_bInit = false;
};

} // namespace clientframework
