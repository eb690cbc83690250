// SPDX-License-Identifier: LGPL-3.0-or-later
#pragma once

namespace velmora::testkit {

// With these a server of the tests proves to be 127.0.0.1, to those who were told to trust it: its own
// certificate, valid until 2120, and the key to it. They were made for the tests and guard nothing.

inline constexpr char TestCertificate[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBaTCCARCgAwIBAgIBATAKBggqhkjOPQQDAjAbMRkwFwYDVQQDDBBUZXN0cyBv\n"
    "ZiB0aGUgd2ViMCAXDTIwMDEwMTAwMDAwMFoYDzIxMjAwMTAxMDAwMDAwWjAbMRkw\n"
    "FwYDVQQDDBBUZXN0cyBvZiB0aGUgd2ViMFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcD\n"
    "QgAEMIS2DKuytpMfv6x0aSUYhfpaVT7DZd4KTQ/9V+E4PoxhqqtCNPXjiIyGbDrz\n"
    "JE1GnfQaX4PsjVFzVK2eYU/2KKNDMEEwDwYDVR0TAQH/BAUwAwEB/zAPBgNVHREE\n"
    "CDAGhwR/AAABMB0GA1UdDgQWBBQhZadJQr4Op2V24qIkhWJPcwHcyTAKBggqhkjO\n"
    "PQQDAgNHADBEAiBABK0hlDfQdLRo26JwyYw0rJ+wv+K/2yPD/+SIW72BMgIgJ8Yh\n"
    "sMFKu/MQP2Ze/1/1aH2tSm0F/i45qjCjuy/T9Fo=\n"
    "-----END CERTIFICATE-----\n";

inline constexpr char TestCertificateKey[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgQvpUlg+XypU9t1op\n"
    "hSB8luVzhJrzzPrstL9dfhxaMIOhRANCAAQwhLYMq7K2kx+/rHRpJRiF+lpVPsNl\n"
    "3gpND/1X4Tg+jGGqq0I09eOIjIZsOvMkTUad9Bpfg+yNUXNUrZ5hT/Yo\n"
    "-----END PRIVATE KEY-----\n";

}  // namespace velmora::testkit
