#include <gtest/gtest.h>

#include "ServerTestSupport.h"
#include "data/ServerConnection.h"

namespace {

// The failure a connection attempt throws.
CServerError connectFailure(const QString& uri, const QString& password) {
    try {
        CServerConnection connection(uri, password);
    } catch (const CServerError& e) {
        return e;
    }
    ADD_FAILURE() << "connected to " << uri.toStdString();
    return CServerError({});
}

}  // namespace

TEST(ServerConnection, TheFailuresAUserCanMendGetPlainWords) {
    PgTestServer& server = testServer();
    const QString uri = server.createDatabase();

    const CServerError wrongPassword = connectFailure(uri, QStringLiteral("not it"));
    EXPECT_EQ(wrongPassword.sqlState(), QLatin1String("28P01"));
    EXPECT_TRUE(wrongPassword.description().contains(QLatin1String("did not accept the password")));
    EXPECT_TRUE(wrongPassword.description().contains(QLatin1String("The server said:")));
    // Without a password at all the server asks for one and gets none.
    EXPECT_EQ(connectFailure(uri, {}).sqlState(), QLatin1String("28P01"));

    const CServerError noDatabase = connectFailure(server.uri(QStringLiteral("nosuchbase")),
                                                   QString::fromUtf8(PgTestServer::kPassword));
    EXPECT_EQ(noDatabase.sqlState(), QLatin1String("3D000"));
    EXPECT_TRUE(noDatabase.description().contains(QLatin1String("has no database \"nosuchbase\"")));

    const CServerError notReached =
        connectFailure(QStringLiteral("postgresql://%1@127.0.0.1:1/contacts?connect_timeout=5")
                           .arg(QLatin1String(PgTestServer::kUser)),
                       QString::fromUtf8(PgTestServer::kPassword));
    EXPECT_EQ(notReached.sqlState(), QLatin1String("08001"));
    EXPECT_TRUE(notReached.description().contains(QLatin1String("could not be reached")));

    // A password in the address is refused before anything is sent.
    const CServerError inAddress =
        connectFailure(QStringLiteral("postgresql://%1:secret@127.0.0.1:%2/x")
                           .arg(QLatin1String(PgTestServer::kUser))
                           .arg(server.port()),
                       {});
    EXPECT_TRUE(inAddress.description().contains(QLatin1String("Leave the password out")));
    EXPECT_FALSE(serverUriProblem(QStringLiteral("host=127.0.0.1 dbname=x")).isEmpty());
    EXPECT_TRUE(serverUriProblem(uri).isEmpty());
}

TEST(ServerConnection, ValuesTravelAsBoundParametersAndTlsFollowsTheUri) {
    PgTestServer& server = testServer();
    const QString uri = server.createDatabase();
    const QString password = QString::fromUtf8(PgTestServer::kPassword);

    CServerConnection plain(uri + QStringLiteral("?sslmode=disable"), password);
    EXPECT_FALSE(plain.usesTls());
    EXPECT_EQ(plain.user(), QLatin1String(PgTestServer::kUser));
    const QString hostile = QStringLiteral("x'); DROP TABLE t; -- \\ \"ü\"\n");
    const CServerResult echoed =
        plain.exec(QStringLiteral("SELECT $1::text, $2::text IS NULL, $3::timestamp"),
                   {hostile, QVariant(), QStringLiteral("2031-02-03 04:05:06")});
    EXPECT_EQ(echoed.text(0, 0), hostile);
    EXPECT_EQ(echoed.text(0, 1), QLatin1String("t"));
    EXPECT_EQ(echoed.text(0, 2), QLatin1String("2031-02-03 04:05:06"));

    // A failing statement throws the server's words and leaves the connection usable.
    try {
        plain.exec(QStringLiteral("SELECT * FROM no_such_table"));
        ADD_FAILURE() << "no error";
    } catch (const CServerError& e) {
        EXPECT_EQ(e.sqlState(), QLatin1String("42P01"));
        EXPECT_TRUE(e.description().contains(QLatin1String("no_such_table")));
    }
    EXPECT_EQ(plain.exec(QStringLiteral("SELECT 1")).text(0, 0), QLatin1String("1"));

    CServerConnection secure(uri + QStringLiteral("?sslmode=require"), password);
    EXPECT_TRUE(secure.usesTls());
    // The certificate checked against its own issuer, and the name against the address.
    CServerConnection verified(
        uri + QStringLiteral("?sslmode=verify-full&sslrootcert=") + server.certificate(), password);
    EXPECT_TRUE(verified.usesTls());
}
