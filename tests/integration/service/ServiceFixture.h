#pragma once

#include "service/ServiceClient.h"
#include "support/ServiceProcess.h"

#include <gtest/gtest.h>

#include <memory>

namespace pupitre::test {

// A started service on a fresh copy of the demo data, and a client for it.
class ServiceFixture : public ::testing::Test {
protected:
    // Options the service starts with.
    virtual QStringList serviceOptions() const { return {}; }

    void SetUp() override {
        ASSERT_TRUE(QFile::exists(ServiceProcess::program())) << "pupitre-service is not built";
        ASSERT_TRUE(service.start(serviceOptions())) << "pupitre-service did not start";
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

    ServiceProcess service;
    std::unique_ptr<ServiceClient> client;
};

} // namespace pupitre::test
