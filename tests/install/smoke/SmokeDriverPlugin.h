#pragma once

#include <QGenericPlugin>

// Lets the program's toolkit load the smoke driver by its key, "tesselsmoke".
class CSmokeDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "tesselsmoke.json")
public:
    QObject* create(const QString& key, const QString& pluginArguments) override;
};
