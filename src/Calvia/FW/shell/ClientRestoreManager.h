#pragma once

// The registry of the live drag frames (which frames each one shows as tabs
// and which is current) and the keeper of the view restore file
// "ClientRestore.xml": the windows and tabs of the last run are read when the
// manager is created, the registry's state is written back by save().

#include <memory>
#include <vector>

#include <QtCore/QList>
#include <QtCore/QString>

#include "platform/Glimmet/UiSingleton.h"
#include "src/Calvia/FW/shell/ClientReaderProperty.h"
#include "src/Calvia/FW/shell/ClientWriterProperty.h"

class QObject;
class QWidget;

namespace clientframework {

class CClientRestoreManager final : public Glimmet::CUiSingleton<CClientRestoreManager> {
public:
    static const char* const kFileName;

    // The process-wide manager is Instance(), over the file in the user-data
    // component folder; an instance over another file serves tests only.
    CClientRestoreManager();
    explicit CClientRestoreManager(const QString& filePath);
    ~CClientRestoreManager() override;
    CClientRestoreManager(const CClientRestoreManager&) = delete;
    CClientRestoreManager& operator=(const CClientRestoreManager&) = delete;

    // Registry.
    void registerFrame(QObject* frame, QWidget* window, int windowType);
    void unregisterFrame(QObject* frame);
    QObject* findFrame(const QString& name, const QString& parameter) const;
    QObject* frameAt(int index) const;
    void windows(QList<QWidget*>& out) const;
    void addEntry(QObject* frame, int position, const QString& name, const QString& parameter);
    void removeEntry(QObject* frame, const QString& name, const QString& parameter);
    void moveEntry(QObject* frame, int from, int to);
    void setCurrentEntry(QObject* frame, const QString& name, const QString& parameter);
    int frameCount() const { return static_cast<int>(m_writers.size()); }
    const CClientWriterProperty* writerAt(int index) const;

    // File.
    void load();
    bool isLoaded() const { return m_bLoaded; }
    int recordCount() const { return static_cast<int>(m_readers.size()); }
    // The record at `index`, its rectangle moved to the origin of screen 0
    // first when it meets its screen no more; null outside the list.
    CClientReaderProperty* record(int index);
    void save();

    const QString& filePath() const { return m_strFilePath; }

private:
    CClientWriterProperty* writerOf(QObject* frame) const;

    QString m_strFilePath;
    bool m_bLoaded = false;
    std::vector<std::unique_ptr<CClientReaderProperty>> m_readers;
    std::vector<std::unique_ptr<CClientWriterProperty>> m_writers;
};

} // namespace clientframework
