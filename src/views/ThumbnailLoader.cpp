/*
 * Renders thumbnails on worker threads and hands each one back through a signal. A full load has a
 * master thread that starts two loaders and waits for them; an append uses one separate thread for
 * a single picture. Each result carries the generation it was started under, which lets a receiver
 * tell it from those of a later load.
 */
#include "views/ThumbnailLoader.h"

#include "views/ThumbnailRender.h"

struct CThumbnailLoader::FullLoad {
    QStringList paths;
    QSize box;
    int generation = 0;
    FullLoadTasks tasks;
};

CThumbnailLoader::CThumbnailLoader(QObject* parent) : QObject(parent), renderer(RenderThumbnail) {}

CThumbnailLoader::~CThumbnailLoader() { Stop(); }

void CThumbnailLoader::StartFullLoad(const QStringList& paths, int firstVisible, QSize box) {
    Stop();
    // Shared by the master and both loaders, which only read it, so it lives until the last of
    // them ends.
    auto load = std::make_shared<FullLoad>();
    load->paths = paths;
    load->box = box;
    load->generation = ++generation;
    load->tasks = SplitFullLoad(firstVisible, int(paths.size()));
    cancel = false;
    loading = true;
    master = std::thread([this, load] { RunMaster(load); });
}

void CThumbnailLoader::RunMaster(std::shared_ptr<FullLoad> load) {
    // Two loaders spreading out from the visible position draw what the user sees first.
    std::thread forward([this, load] { RunTask(*load, load->tasks.forward); });
    std::thread backward([this, load] { RunTask(*load, load->tasks.backward); });
    forward.join();
    backward.join();
    // Cleared before the signal, which is also sent after a cancelled load.
    loading = false;
    emit LoadFinished(load->generation);
}

void CThumbnailLoader::RunTask(const FullLoad& load, LoaderTask task) {
    for (int row : task.Indices(int(load.paths.size()))) {
        // Cancelling takes effect between pictures: one being rendered is finished, and the second
        // test then drops its thumbnail.
        if (cancel.load())
            return;
        const QString& path = load.paths[row];
        const QImage thumbnail = renderer(path, load.box);
        if (!thumbnail.isNull() && !cancel.load())
            emit ThumbnailReady(load.generation, row, path, thumbnail);
    }
}

void CThumbnailLoader::Stop() {
    if (master.joinable()) {
        cancel = true;
        // The loaders only post their results, so waiting here cannot block them.
        master.join();
        cancel = false;
    }
    loading = false;
    // An append does not look at the cancel flag, so it is waited for instead.
    WaitForAppend();
}

void CThumbnailLoader::StartAppend(int row, const QString& path, QSize box) {
    // Assigning to a std::thread that is still joinable would end the program.
    WaitForAppend();
    const int appendGeneration = generation;
    appendLoader = std::thread([this, row, path, box, appendGeneration] {
        const QImage thumbnail = renderer(path, box);
        if (!thumbnail.isNull())
            emit ThumbnailReady(appendGeneration, row, path, thumbnail);
    });
}

void CThumbnailLoader::WaitForAppend() {
    if (appendLoader.joinable())
        appendLoader.join();
}
