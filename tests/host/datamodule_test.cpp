/*
 * Checks the library's data module as it is constructed: it registers its database under
 * "Data_Base" without connecting and carries twenty-one connection parameters. It offers three
 * languages with index 1 active, and asking for a native handle while unconnected throws
 * `EngineError`.
 */
#include <engine/error.hpp>
#include <engine/sqlite.hpp>
#include <host/datamodule.hpp>

#include <gtest/gtest.h>

TEST(DataModule, ConnectionAndLanguageAtLoad) {
    host::TDataModule_Library dm;
    EXPECT_EQ(engine::Connection::find("Data_Base"), &dm.Database1);
    EXPECT_FALSE(dm.Database1.connected());
    const QStringList params = dm.Database1.params();
    ASSERT_EQ(params.size(), 21);
    EXPECT_TRUE(params.first().startsWith("SERVER NAME="));
    EXPECT_EQ(params[1], "NET PROTOCOL=TNS");
    EXPECT_EQ(params[6], "SQLPASSTHRU MODE=SHARED AUTOCOMMIT");
    EXPECT_EQ(params[15], "ROWSET SIZE=20");
    EXPECT_EQ(params.last(), "DEFAULT COMPANY=1");
    EXPECT_EQ(dm.siLangDispatcher_Main.languages(), (QStringList{"Portuguese", "Spanish", "English"}));
    EXPECT_EQ(dm.siLangDispatcher_Main.activeLanguage(), 1);
    EXPECT_THROW(engine::nativeHandle(dm.Database1), engine::EngineError);
}
