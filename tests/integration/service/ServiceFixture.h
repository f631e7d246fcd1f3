#pragma once

#include "service/ServiceClient.h"
#include "support/PostgresCluster.h"
#include "support/ServiceProcess.h"

#include <gtest/gtest.h>

#include <memory>

namespace pupitre::test {

// A started service on a fresh copy of the demo data, and a client for it; the test runs once
// for each store (see PUPITRE_FOR_EACH_STORE).
class ServiceFixture : public ::testing::TestWithParam<Backend> {
protected:
    // Options the service starts with.
    virtual QStringList serviceOptions() const { return {}; }

    void SetUp() override {
        ASSERT_TRUE(QFile::exists(ServiceProcess::program())) << "pupitre-service is not built";
        if (GetParam() == Backend::Postgres && PostgresCluster::programs().isEmpty())
            GTEST_SKIP() << "PostgreSQL is not installed (./run installs it): the database store is not tested";
        ASSERT_TRUE(service.start(serviceOptions())) << "pupitre-service did not start: "
                                                     << service.failure().toStdString();
        client = std::make_unique<ServiceClient>(service.baseUrl());
    }

    ServiceClient::Reply get(const QString& relative) { return client->get(relative); }
    // A read that must succeed: parses the answer and checks it is not an error answer.
    pugi::xml_node read(const QString& relative, pugi::xml_document& document) {
        ServiceClient::Reply reply = get(relative);
        EXPECT_EQ(reply.status, 200) << relative.toStdString();
        EXPECT_TRUE(reply.contentType.startsWith("text/xml")) << relative.toStdString();
        EXPECT_TRUE(ServiceClient::parse(reply, document)) << relative.toStdString();
        EXPECT_FALSE(document.document_element().child("Msg")) << relative.toStdString() << ": "
                                                               << document.document_element().child("Msg").text().get();
        return document.document_element();
    }

    ServiceProcess service{GetParam()};
    std::unique_ptr<ServiceClient> client;
};

inline std::string storeName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Folder ? "Folder" : "Postgres";
}

} // namespace pupitre::test

// Runs every TEST_P of a ServiceFixture suite on the data folder and on PostgreSQL.
#define PUPITRE_FOR_EACH_STORE(Suite)                                                                                  \
    INSTANTIATE_TEST_SUITE_P(Stores, Suite,                                                                            \
                             ::testing::Values(::pupitre::test::Backend::Folder, ::pupitre::test::Backend::Postgres), \
                             ::pupitre::test::storeName)
