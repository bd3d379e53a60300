#include "SmokeDriverPlugin.h"

#include "SmokeDriver.h"

QObject* CSmokeDriverPlugin::create(const QString& key, const QString& pluginArguments) {
    Q_UNUSED(pluginArguments);
    if (key.compare(QLatin1String("tesselsmoke"), Qt::CaseInsensitive) != 0)
        return nullptr;
    // The toolkit owns what a generic plugin creates and deletes it with the application.
    return new CSmokeDriver(nullptr);
}
