-- Comments of companies and of their organisation entities (offices, representatives, bidders),
-- shown under the company lists. user_id is the application user; username is the name shown.
-- private = 1: seen only in the client, never on the web site.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE SEQUENCE seq_pl_company_comment;
CREATE TABLE pl_company_comment (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_company_comment'),
    company_id integer NOT NULL REFERENCES pl_company (id) ON DELETE CASCADE,
    user_id integer,
    added_date timestamp NOT NULL DEFAULT sysdate(),
    username varchar(50),
    cmts varchar(2048),
    private integer NOT NULL DEFAULT 0
);
CREATE INDEX pl_company_comment_company_ix ON pl_company_comment (company_id, added_date);

CREATE SEQUENCE seq_pl_orgbox_comment;
CREATE TABLE pl_orgbox_comment (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_orgbox_comment'),
    orgbox_id integer NOT NULL REFERENCES pl_orgbox (id) ON DELETE CASCADE,
    user_id integer,
    added_date timestamp NOT NULL DEFAULT sysdate(),
    username varchar(50),
    cmts varchar(2048),
    migration_id integer,
    private integer NOT NULL DEFAULT 0
);
CREATE INDEX pl_orgbox_comment_orgbox_ix ON pl_orgbox_comment (orgbox_id, added_date);
