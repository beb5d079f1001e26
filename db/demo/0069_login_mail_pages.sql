-- Demo: the web pages the entity editors mail a new web login with, for bidders and for vendor
-- people; {Password} is the one-time password the login is created with.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO web_content (domainid, pagename, filename, contentstring)
SELECT 10, v.page, NULL, v.content
FROM (VALUES ('Email_Password_BUYER',
              'Dear {Name},' || chr(10) || chr(10) || 'your bidder login is ready.' || chr(10) || 'Username: {Login_Name}'
              || chr(10) || 'One-time password: {Password}' || chr(10) || chr(10)
              || 'Questions? Call us at {Phone}.'),
             ('Email_Password_VENDOR',
              'Dear {Name},' || chr(10) || chr(10) || 'you can now follow your vehicles on our web site.' || chr(10)
              || 'Username: {Login_Name}' || chr(10) || 'One-time password: {Password}' || chr(10) || chr(10)
              || 'Questions? Call us at {Phone}.')) AS v (page, content)
WHERE EXISTS (SELECT 1 FROM domain WHERE domainid = 10)
ON CONFLICT (domainid, pagename) DO NOTHING;
