#pragma once

// The thumbnail page of a local file browser and the copying of its files.
// The page searches the local index for the files of the tree's current
// camera or group in the chosen period, shows those whose file exists as
// paged thumbnails with tooltips, takes selected ones out of the index, and
// saves copies of them elsewhere (CCopyFileThread copies on its own thread
// under a wait dialog that can cancel it). What differs between pictures and
// recordings comes from the derived page.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtCore/QVariant>
#include <QtWidgets/QFrame>

class CTreeViewWidget;

namespace Glimmet {
class CDateTimeEdit;
class CPageInfo;
class CPicDataModel;
class CPicLabelList;
} // namespace Glimmet

// The widgets of the browser's frame that its page reads.
struct ExplorerForm {
    CTreeViewWidget* m_pGroupTreeViewWidget = nullptr;
    Glimmet::CDateTimeEdit* m_pEditStartDateTime = nullptr;
    Glimmet::CDateTimeEdit* m_pEditStopDateTime = nullptr;
    Glimmet::CPageInfo* pPageInfo = nullptr;
};

namespace orvo7731 {
class IElement;
class ILocalFile;
} // namespace orvo7731

// Copies files one by one; a stop request ends it before the next file.
class CCopyFileThread : public QThread {
    Q_OBJECT
public:
    explicit CCopyFileThread(QObject* parent = nullptr);
    ~CCopyFileThread() override;

    // Lists of different length leave both empty.
    void SetFiles(const QStringList& sources, const QStringList& destinations, bool replace);
    // True when every file was copied; `failed` gets the sources that were
    // not (missing, refused, or not begun when stopped).
    bool CopyFiles(QStringList& failed);
    bool IsStopped() const { return m_stop.load(); }

signals:
    void SendSaveFinish(bool bSuccess, QStringList listFailedFiles);

public slots:
    void OnStopCopyFileThread();

protected:
    void run() override;

private:
    QStringList m_sources;
    QStringList m_destinations;
    bool m_replace = false;
    std::atomic<bool> m_stop { false };
};

class CBaseDisplayCtrl : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CBaseDisplayCtrl)

public:
    // Item keys every label carries.
    enum ItemKey {
        kKeyFilePath = 257,
        kKeyFileName = 258,
        kKeyId = 259,
        kKeyCameraId = 260,
    };

    CBaseDisplayCtrl(const ExplorerForm& form, QWidget* parent);
    ~CBaseDisplayCtrl() override;

    virtual void InitDisplay();
    virtual bool SaveSelectedFiles();
    virtual bool RemoveSelectedFiles();
    virtual void SearchFiles();

    // Copies the files to where the user chooses; true only when every file
    // was copied (false when a check failed, the user declined or cancelled,
    // or some file was not copied).
    bool SaveFilesAs(const QStringList& sources, bool pictures, bool replace);
    // The destinations for the sources, asked of the user; empty when none.
    QStringList ChooseTargets(const QStringList& sources, bool pictures);
    // 0 enough room, 2 too little, 3 the free space cannot be read.
    static int CheckFreeSpace(const QString& folder, std::uint64_t total);
    static QString JoinFileNames(const QStringList& paths);

    Glimmet::CPicLabelList* labelList() const { return m_pList; }
    Glimmet::CPicDataModel* displayModel() const { return m_pDisplayModel; }
    const QList<uint>& ids() const { return m_ids; }
    int resultCount() const { return m_resultCount; }

    // The local index the page reads (the client's when none is given).
    static void SetLocalFileForTesting(orvo7731::ILocalFile* index);
    static orvo7731::ILocalFile* localFile();
    // The destination dialogs: `several` asks for a folder, else a file name;
    // the answer (empty: cancelled).
    using TargetChooser = std::function<QString(bool several, const QString& suggestion, const QString& filter)>;
    static void SetTargetChooserForTesting(TargetChooser chooser);
    using SpaceProvider = std::function<int(const std::string& path, std::uint64_t& total, std::uint64_t& free)>;
    static void SetSpaceProviderForTesting(SpaceProvider provider);
    // Runs before the copy thread starts (tests stop it there).
    static void SetBeforeCopyForTesting(std::function<void(CCopyFileThread&)> hook);

signals:
    void StopSaveChase();

public slots:
    void OnSetPageInfo(uint uiTotalPageNum, uint uiCurPage);
    void OnLabelClicked();
    void OnSearch();
    void OnSaveAsFinished(bool bSuccess, QStringList listFailedFiles);

protected:
    // One file found by a search, as the page shows it.
    struct FoundFile {
        QString filePath;
        QString thumbnail;
        QString tip;
        QList<QPair<int, QVariant>> keys;
    };
    // What a browser does differently.
    struct Kind {
        int permissionCode;
        int logCode;
        bool pictures;
        QStringList suffixes; // kept file suffixes, compared case-sensitively
        const char* removeLog; // "[dbError: Remove ... File "
    };
    virtual const Kind& kind() const = 0;
    virtual QString nothingSelectedText() const = 0;
    virtual QString noRowText() const = 0;
    virtual QString deleteTitle() const = 0;
    virtual QString deleteQuestion() const = 0;
    // Reads the index: a camera row's element (its id) or a group's id.
    virtual std::vector<FoundFile> Query(
        bool camera, const std::string& id, orvo7731::IElement* element, std::int64_t begin, std::int64_t end)
        = 0;
    virtual void DeleteIndexRow(const std::string& id) = 0;
    // The label list is filled; the page may show it.
    virtual void AfterFill() { }

    void FillPage(const std::vector<FoundFile>& files);
    void notice(const QString& text);
    const ExplorerForm& form() const { return m_form; }

    QList<uint> m_ids;
    int m_resultCount = 0;
    Glimmet::CPicLabelList* m_pList = nullptr;
    Glimmet::CPicDataModel* m_pDisplayModel = nullptr;
    Glimmet::CPicDataModel* m_pSelectModel = nullptr;

private:
    void clearPage();

    ExplorerForm m_form;
    bool m_lastSaveOk = false;
};

// Only the last suffix of a path replaced: "a.mp4/b.mp4" -> "a.mp4/b.jpg".
QString ReplaceLastSuffix(const QString& path, const QString& from, const QString& to);
